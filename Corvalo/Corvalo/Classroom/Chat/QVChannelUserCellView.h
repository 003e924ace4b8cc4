// The one row view of the classroom's side list: a chat message (text with links, image, emoji, or
// the local flower row) or a member of the online or hand-up list. The side table makes rows only
// for what is on screen and reuses them, so every set...Model() sets the visibility of every part.
//
// Peers' text is shown as the characters it holds: names, bodies and tool tips never as markup.
#pragma once

#include "Corvalo/Models/QVMessageModel.h"
#include "Corvalo/QVAppManager/QVApp/QVMemberList.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>

class QLabel;
class QVChatBodyText;
class QPushButton;
class QVApp;
class QVChatImageView;
class QVChatUploads;
class QVImageLoader;
class QVTagTextField;
class QVWebImageView;

// Main thread.
class QVChannelUserCellViewDelegate
{
public:
    virtual ~QVChannelUserCellViewDelegate() = default;
    // Bring this member onto the microphone.
    virtual void upMICWithUserModel(const QVMember &member) {}
};

// What every row reads: the state object, the image loader, the uploads of the user's pictures and
// the public address of uploaded files.
struct QVChatRowContext
{
    QVApp *app = nullptr;
    QVImageLoader *loader = nullptr;
    QVChatUploads *uploads = nullptr;
    std::function<QString()> fileSite;
};

// Main thread.
class QVChannelUserCellView : public QWidget
{
    Q_OBJECT

public:
    QVChannelUserCellView(const QVChatRowContext &context, QWidget *parent = nullptr);

    void setDelegate(QVChannelUserCellViewDelegate *delegate) { m_delegate = delegate; }

    // The row number of a chat row; set before the message.
    qint64 index() const { return m_index; }
    void setIndex(qint64 index) { m_index = index; }

    // Shows a chat message; nullptr changes nothing. Drops any member.
    void setMessageModel(const std::shared_ptr<QVMessageModel> &message);
    std::shared_ptr<QVMessageModel> messageModel() const { return m_messageModel; }
    // Shows a member; nullptr only hides the on-microphone button. Drops any message.
    void setChannelUserModel(const QVMember &member);
    QVMember channelUserModel() const { return m_channelUserModel; }

    // The chat image was clicked: opens the preview of the picture it loaded.
    void previewAction();
    void upMICButton();
    // The device mark on the avatar, made on first use.
    QLabel *clientIcon();

    // The parts. Those not every row uses are made (hidden) on first use.
    QLabel *firstIcon();
    QLabel *sequenceText();
    QVWebImageView *avatarImageView();
    QVTagTextField *tagView() const { return m_tagView; }
    QLabel *name() const { return m_name; }
    QVChatBodyText *content() const { return m_content; }
    QVChatImageView *imageOrEmoji();
    QPushButton *upMICButtonView();
    QLabel *giftContentLabel();
    QLabel *flowerImagView() const { return m_flowerImagView; }
    QWidget *headView() const { return m_headView; }
    bool hasClientIcon() const { return m_clientIcon != nullptr; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showImage(const QVMessageModel &message);
    void showFlower(const QVMessageModel &message);
    void showText(const QVMessageModel &message);
    void refreshUpload();
    void layoutParts();
    void dropClientIcon();
    static void hideParts(std::initializer_list<QWidget *> parts);

    QVChatRowContext m_context;
    QVChannelUserCellViewDelegate *m_delegate = nullptr;
    qint64 m_index = 0;
    std::shared_ptr<QVMessageModel> m_messageModel;
    QVMember m_channelUserModel;
    QString m_uploadKey; // the storage key of the user's own picture shown, while it uploads

    QWidget *m_headView;
    QVTagTextField *m_tagView;
    QLabel *m_name;
    QVChatBodyText *m_content;
    QLabel *m_firstIcon = nullptr;
    QLabel *m_sequenceText = nullptr;
    QVWebImageView *m_avatarImageView = nullptr;
    QVChatImageView *m_imageOrEmoji = nullptr;
    QPushButton *m_upMICButton = nullptr;
    QLabel *m_giftContentLabel = nullptr;
    QLabel *m_clientIcon = nullptr;     // made on first use
    QLabel *m_flowerImagView = nullptr; // inside the flower announcement
};
