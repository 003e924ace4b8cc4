// The classroom's side panel: the three tabs (chat, members online, raised hands), the member
// search, the table of rows, the note over an empty hand-up list, the new-message button and, under
// the chat, the composer. It is the delegate of incoming chat (what is on screen) and of its rows
// (bringing a member onto the microphone).
//
// How the classroom plugs the chat in (main thread unless noted):
//   services = QVChatLinkServices(IMManager::sharedIM(), [snip] { snip->startCapture(); });
//   panel = new QVSideListPanel(QVApp::sharedApp(), services, QVImageLoader::sharedLoader(),
//                               &QVNetwork::fileSiteAddress, sideArea);
//   panel->composer()->setEmojiHost(classroomView);   // the picker covers the whole classroom
//   relay, any thread: universalMessageModel(m) -> panel->incomingChat().universalMessageModel(m)
//   flower row (msgType 8): panel->incomingChat().updateMessageModel(row)
//   after member-list changes: panel->reloadTable() unless QVApp's listType is 0
//   tab titles (updateListCount): panel->onlineButton() / raiseHand() ->setStringValue(...)
// No style sheet on the panel's ancestors: it would style every row widget (see the constructor).
#pragma once

#include "Corvalo/Classroom/Chat/QVChannelUserCellView.h"
#include "Corvalo/Classroom/Chat/QVIncomingChat.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVApp;
class QVChatComposer;
class QVChatServices;
class QVChatUploads;
class QVImageLoader;
class QVLabeButton;
class QVSideListModel;
class QVSideTableView;

// Main thread.
class QVSideListPanel : public QWidget, public QVIncomingChatDelegate, public QVChannelUserCellViewDelegate
{
    Q_OBJECT

public:
    using FileSite = std::function<QString()>;

    QVSideListPanel(QVApp &app, QVChatServices &services, QVImageLoader &loader, FileSite fileSite,
                    QWidget *parent = nullptr);
    ~QVSideListPanel() override;

    // The tab pressed: its tag (500, 501, 502) less 500 becomes QVApp's listType.
    void changeListType(QVLabeButton *button);
    // Reads the list shown afresh (after member changes; switching tabs does it too).
    void reloadTable();
    // The search field's text changed.
    void controlTextDidChange();
    // The new-message button.
    void newsMessage();
    // The table scrolled to the vertical offset y.
    void prepareForNewDisplay(int y);

    // QVIncomingChatDelegate.
    qsizetype lastVisibleChatRow() override;
    void scrollChatToLastRow() override;
    void showNewsButton() override;
    // QVChannelUserCellViewDelegate: command 8 for the member, type 1 from the hand-up list.
    void upMICWithUserModel(const QVMember &member) override;

    QVIncomingChat &incomingChat() const { return *m_incoming; }
    QVSideListModel &model() const { return *m_model; }
    QVChatUploads &uploads() const { return *m_uploads; }
    QVSideTableView *tableView() const { return m_tableView; }
    QVChatComposer *composer() const { return m_composer; }
    QVLabeButton *discussButton() const { return m_discussButton; }
    QVLabeButton *onlineButton() const { return m_onlineButton; }
    QVLabeButton *raiseHand() const { return m_raiseHand; }
    QWidget *searchStackView() const { return m_searchStackView; }
    QLineEdit *searchView() const { return m_searchView; }
    QPushButton *clearRaiseHand() const { return m_clearRaiseHand; }
    QLabel *noRaiseHand() const { return m_noRaiseHand; }
    QPushButton *news() const { return m_news; }
    qint64 lastRow() const { return m_lastRow; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rowsCounted();
    void layoutParts();
    QWidget *makeCell(QWidget *parent);
    void bindCell(QWidget *cell, int row);

    QVApp &m_app;
    QVChatServices &m_services;
    QVChatRowContext m_rowContext;
    QVSideListModel *m_model;
    QVChatUploads *m_uploads;
    QVIncomingChat *m_incoming;
    QVLabeButton *m_discussButton;
    QVLabeButton *m_onlineButton;
    QVLabeButton *m_raiseHand;
    QWidget *m_searchStackView;
    QLineEdit *m_searchView;
    QPushButton *m_clearRaiseHand;
    QVSideTableView *m_tableView;
    QLabel *m_noRaiseHand;
    QPushButton *m_news;
    QVChatComposer *m_composer;
    qint64 m_lastRow = 0;
};
