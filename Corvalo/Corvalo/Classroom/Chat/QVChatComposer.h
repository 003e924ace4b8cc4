// The chat input under the chat list: the text with its placeholder and "n/150" counter, and the
// emoji, image-file, snip and send buttons. Text goes out at once; a picture (a chosen file, a snip,
// or an image left on the clipboard) gets its storage key, is stored in the image loader's disk
// cache under its public address, and comes back from IMManager as a local row whose upload then
// runs (QVChatUploads).
//
// The classroom places it in the side panel (QVSideListPanel does) and gives it the widget the
// emoji picker covers.
#pragma once

#include "Platform/Foundation/NotificationCenter.h"

#include <QPointer>
#include <QWidget>

#include <functional>

#include <QFileDialog>
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVChatServices;
#include "Corvalo/Classroom/Chat/QVEmojiView.h"
class QVImageLoader;

// Main thread.
class QVChatComposer : public QWidget
{
    Q_OBJECT

public:
    using FileSite = std::function<QString()>;

    QVChatComposer(QVChatServices &services, QVImageLoader &loader, FileSite fileSite,
                   QWidget *parent = nullptr);
    ~QVChatComposer() override;

    // The widget the emoji picker is pinned over (the classroom's whole view); the window when unset.
    void setEmojiHost(QWidget *host) { m_emojiHost = host; }

    // The send button and Return: a blank text sends nothing; up to 150 units go out as a text
    // message and the input is cleared; more shows "发送消息内容超长" and keeps the text.
    void sendAction();
    // The check-and-send of a text; answers whether it was sent.
    bool sendText(const QString &text);
    void selectEmojiAction();
    // Opens the file panel (JPEG and PNG files); the chosen file is sent as a picture.
    void selectImageAction();
    void snipAction();
    // The end of a snip: the notification's "image", else an image on the clipboard (which is then
    // cleared), else only a log line.
    void onEndCapture(const Notification &notification);
    // Sends picture bytes; empty or undecodable bytes are refused with a log line. Answers the
    // storage key, empty when refused.
    QString sendImageWithData(const QByteArray &data);

    QPlainTextEdit *inputTextView() const { return m_inputTextView; }
    QLabel *inputTip() const { return m_inputTip; }
    QLabel *textCount() const { return m_textCount; }
    QPushButton *emojiButton() const { return m_emojiButton; }
    QPushButton *imageButton() const { return m_imageButton; }
    QPushButton *snipButton() const { return m_snipButton; }
    QPushButton *sendButton() const { return m_sendButton; }
    // Made on first use.
    QVEmojiView *emojiView() const { return m_emojiView; }
    QFileDialog *openPanel() const { return m_openPanel; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void textDidChange();
    void refreshPlaceholderAndCount();
    void showTooLong();

    QVChatServices &m_services;
    QVImageLoader &m_loader;
    FileSite m_fileSite;
    QPointer<QWidget> m_emojiHost;
    QWidget *m_sendView;
    QPlainTextEdit *m_inputTextView;
    QLabel *m_inputTip;
    QLabel *m_textCount;
    QPushButton *m_emojiButton;
    QPushButton *m_imageButton;
    QPushButton *m_snipButton;
    QPushButton *m_sendButton;
    QPointer<QVEmojiView> m_emojiView;
    QPointer<QFileDialog> m_openPanel;
    NotificationCenter::Token m_captureObserver = 0;
};
