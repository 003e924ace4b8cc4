/*
 * Adapts the chat panel to what the classroom asks of its side list: calls are passed on to the
 * panel's own table, chat and buttons, while the clear-hands click goes out through a replaceable
 * callback.
 */
#include "QVClassroomChatList.h"

#include "Corvalo/CustomView/QVLabeButton/QVLabeButton.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"

#include <QPushButton>

QVClassroomChatList::QVClassroomChatList(QVApp &app, IMManager &link,
                                         QVChatLinkServices::StartCapture startCapture, QVImageLoader &loader,
                                         FileSite fileSite, QWidget *parent)
    : QVClassroomChat::LinkServices{QVChatLinkServices(link, std::move(startCapture))},
      QVSideListPanel(app, chatServices, loader, std::move(fileSite), parent), m_app(app)
{
    // The action is looked up at each click, so it may be set or replaced after construction;
    // while it is empty a click does nothing.
    connect(clearRaiseHand(), &QPushButton::clicked, this, [this] {
        if (m_clearRaiseHandAction)
            m_clearRaiseHandAction();
    });
}

void QVClassroomChatList::reloadData()
{
    // List type 0 is left alone here; every other type reloads the whole table.
    if (m_app.listType() != 0)
        reloadTable();
}

void QVClassroomChatList::scrollToBottom()
{
    scrollChatToLastRow();
}

void QVClassroomChatList::updateMessageModel(const std::shared_ptr<QVMessageModel> &model)
{
    incomingChat().updateMessageModel(model);
}

void QVClassroomChatList::setListTitles(const QString &online, const QString &raisedHands)
{
    onlineButton()->setStringValue(online);
    raiseHand()->setStringValue(raisedHands);
}

void QVClassroomChatList::setClearRaiseHandAction(std::function<void()> action)
{
    m_clearRaiseHandAction = std::move(action);
}
