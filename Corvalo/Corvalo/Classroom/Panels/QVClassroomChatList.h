// The classroom's side list over the chat panel: the panel with its own tabs, rows and composer,
// and the messaging-link services it sends through.
#pragma once

#include "Corvalo/Classroom/Chat/QVChatServices.h"
#include "Corvalo/Classroom/Chat/QVSideListPanel.h"
#include "Corvalo/Classroom/Panels/QVClassroomPanels.h"

namespace QVClassroomChat {
// Made before the panel, which keeps a reference to them.
struct LinkServices
{
    QVChatLinkServices chatServices;
};
} // namespace QVClassroomChat

// Main thread.
class QVClassroomChatList final : private QVClassroomChat::LinkServices,
                                  public QVSideListPanel,
                                  public QVClassroomSideList
{
public:
    QVClassroomChatList(QVApp &app, IMManager &link, QVChatLinkServices::StartCapture startCapture,
                        QVImageLoader &loader, FileSite fileSite, QWidget *parent = nullptr);

    QWidget *sideListWidget() override { return this; }
    // The chat rows follow incoming chat; the member lists are read afresh.
    void reloadData() override;
    void scrollToBottom() override;
    void updateMessageModel(const std::shared_ptr<QVMessageModel> &model) override;
    void setListTitles(const QString &online, const QString &raisedHands) override;
    void setClearRaiseHandAction(std::function<void()> action) override;

private:
    QVApp &m_app;
    std::function<void()> m_clearRaiseHandAction;
};
