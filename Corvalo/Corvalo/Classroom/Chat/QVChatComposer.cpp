/*
 * Turns typed text, chosen files and finished screen captures into outgoing chat messages. Text
 * from the button or the Return key meets in sendText, which checks it, hands it to the chat
 * services and empties the editor. Pictures from the file panel, a capture notification or the
 * clipboard meet in sendImageWithData, which checks the bytes, caches them and sends only their
 * storage key. The editor's change signal drives the placeholder, the length limit and the
 * counter. The emoji view and the file panel are made on first use, belong to other widgets and
 * are held by guarded pointers.
 */
#include "Corvalo/Classroom/Chat/QVChatComposer.h"

#include "Corvalo/Classroom/Chat/QVChatImages.h"
#include "Corvalo/Classroom/Chat/QVChatLayout.h"
#include "Corvalo/Classroom/Chat/QVChatServices.h"
#include "Corvalo/Classroom/Chat/QVEmojiView.h"
#include "Corvalo/CustomView/Common/QVPictures.h"
#include "Corvalo/CustomView/ImageLoader/QVImageLoader.h"
#include "Corvalo/CustomView/ImageLoader/QVPictureDecoder.h"
#include "Corvalo/CustomView/QVButton/QVFilledButton.h"
#include "Corvalo/CustomView/QVWarningViewController/QVWarningViewController.h"
#include "Corvalo/QVAppManager/IMManager/QVWireNumbers.h"
#include "Foundation/NSString/NSString+WJCommon.h"
#include "QVLog.h"
#include "UIKit/NSTextField/NSTextField+WJCommon.h"

#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kText = 0;
constexpr int kButtonSide = 24;

QPushButton *iconButton(const QString &image, const QString &tip, QWidget *parent)
{
    auto *button = new QVFilledButton(QString(), parent);
    button->setIcon(QVControl::iconNamed(image));
    button->setIconSize({kButtonSide - 4, kButtonSide - 4});
    button->setToolTip(tip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The picture a notification carries, as bytes to send; empty when it carries none.
QByteArray imageBytesOf(const QVariant &value)
{
    // A null image or pixmap falls through to the empty result, which makes onEndCapture try the
    // clipboard. Images and pixmaps are encoded as PNG here, while a byte array passes through
    // unchanged and is first checked in sendImageWithData.
    if (value.canConvert<QImage>() && !value.value<QImage>().isNull())
        return QVChatImages::encode(value.value<QImage>());
    if (value.canConvert<QPixmap>() && !value.value<QPixmap>().isNull())
        return QVChatImages::encode(value.value<QPixmap>().toImage());
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    return {};
}

} // namespace

QVChatComposer::QVChatComposer(QVChatServices &services, QVImageLoader &loader, FileSite fileSite,
                               QWidget *parent)
    : QWidget(parent), m_services(services), m_loader(loader), m_fileSite(std::move(fileSite))
{
    setObjectName(u"inputView"_s);
    m_sendView = new QWidget(this);
    m_sendView->setObjectName(u"sendView"_s);
    m_sendView->setAttribute(Qt::WA_StyledBackground);
    m_sendView->setStyleSheet(
        u"#sendView { background: #FFFFFF; border: 1px solid #d2d7e1; border-radius: 2px; }"_s);
    m_inputTextView = new QPlainTextEdit(m_sendView);
    m_inputTextView->setFrameShape(QFrame::NoFrame);
    QFont typing = m_inputTextView->font();
    typing.setPixelSize(14);
    typing.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    m_inputTextView->setFont(typing);
    // The filter sees key presses before the editor does; without it Return would insert a line
    // break.
    m_inputTextView->installEventFilter(this);
    m_inputTip = new QLabel(u"说点什么吧..."_s, m_sendView);
    WJ::setTextColor(m_inputTip, QColor(0xA0, 0xA6, 0xB4));
    // The tip lies over the editor, so clicks on it must pass through to give the editor focus.
    m_inputTip->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_textCount = new QLabel(QVChatLayout::counterText(0), this);
    WJ::setTextColor(m_textCount, QColor(0xA0, 0xA6, 0xB4));
    m_textCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_emojiButton = iconButton(u"表情"_s, u"表情"_s, this);
    m_imageButton = iconButton(u"图片"_s, u"图片"_s, this);
    m_snipButton = iconButton(u"截图"_s, u"截图"_s, this);
    auto *send = new QVFilledButton(u"发送"_s, this);
    send->setColors({QColor(0x1e, 0x93, 0xfa), Qt::white});
    send->setCornerRadius(4);
    send->setCursor(Qt::PointingHandCursor);
    m_sendButton = send;
    connect(m_inputTextView, &QPlainTextEdit::textChanged, this, &QVChatComposer::textDidChange);
    connect(m_sendButton, &QPushButton::clicked, this, &QVChatComposer::sendAction);
    connect(m_emojiButton, &QPushButton::clicked, this, &QVChatComposer::selectEmojiAction);
    connect(m_imageButton, &QPushButton::clicked, this, &QVChatComposer::selectImageAction);
    connect(m_snipButton, &QPushButton::clicked, this, &QVChatComposer::snipAction);
    // The block captures this composer, so the token is kept for the destructor to end the
    // observation.
    m_captureObserver = NotificationCenter::defaultCenter().addObserver(
        u"kNotifyCaptureEnd"_s, this,
        [this](const Notification &notification) { onEndCapture(notification); });
    setMinimumHeight(120);
}

QVChatComposer::~QVChatComposer()
{
    NotificationCenter::defaultCenter().removeObserver(m_captureObserver);
    // The picker is a child of the host widget and wouldn't go with the composer, whose services
    // it was given. If the host has already destroyed it, the guarded pointer is null and the
    // delete does nothing.
    delete m_emojiView;
}

void QVChatComposer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width(), h = height();
    m_emojiButton->setGeometry(8, 6, kButtonSide, kButtonSide);
    m_imageButton->setGeometry(8 + kButtonSide + 8, 6, kButtonSide, kButtonSide);
    m_snipButton->setGeometry(8 + 2 * (kButtonSide + 8), 6, kButtonSide, kButtonSide);
    // The height leaves 36 above for the buttons and 38 below for the counter and send button. At
    // a height of 120 the box runs from 36 to 82, and the bottom row starts at 88.
    m_sendView->setGeometry(8, 6 + kButtonSide + 6, w - 16, h - kButtonSide - 50);
    m_inputTextView->setGeometry(4, 2, m_sendView->width() - 8, m_sendView->height() - 4);
    m_inputTip->setGeometry(10, 6, m_sendView->width() - 20, 20);
    m_textCount->setGeometry(8, h - 32, w - 90, 26);
    m_sendButton->setGeometry(w - 72, h - 32, 64, 26);
}

bool QVChatComposer::sendText(const QString &text)
{
    if (WJ::wj_isEmpty(text))
        return false;
    // The size is in UTF-16 units, so a character outside the basic plane counts as two. A text of
    // 150 units goes out and one of 151 is refused, with the editor left as it was.
    if (text.size() > QVChatLayout::kMaxMessageLength) {
        showTooLong();
        return false;
    }
    m_services.sendMessage(text, kText);
    // Empties the editor whatever text was passed in, even one that didn't come from it.
    m_inputTextView->clear();
    return true;
}

void QVChatComposer::sendAction()
{
    // A refused text is still in the editor, so the placeholder and counter need no refresh.
    if (sendText(m_inputTextView->toPlainText()))
        refreshPlaceholderAndCount();
}

void QVChatComposer::showTooLong()
{
    auto *warning = new QVWarningViewController;
    warning->setTitleMessage(u"发送消息内容超长"_s);
    warning->setMessage(u"请分条发送"_s);
    warning->setWarningType(0);
    warning->presentAsModalWindow(this);
}

void QVChatComposer::refreshPlaceholderAndCount()
{
    m_inputTip->setVisible(m_inputTextView->toPlainText().isEmpty());
    m_textCount->setText(QVChatLayout::counterText(m_inputTextView->toPlainText().size()));
}

bool QVChatComposer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_inputTextView && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Key_Enter is the keypad's key. Only Shift is tested below, so Return with Ctrl or Alt
        // sends as well.
        const bool newline = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Shift+Return inserts a line break; Return alone sends, and inserts nothing either way.
        if (newline && !(key->modifiers() & Qt::ShiftModifier)) {
            if (sendText(m_inputTextView->toPlainText()))
                refreshPlaceholderAndCount();
            // Consumes the key even when sendText refused, so a blank or overlong text doesn't
            // gain a line break.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void QVChatComposer::textDidChange()
{
    const QString text = m_inputTextView->toPlainText();
    if (m_inputTip->isHidden())
        m_inputTip->setVisible(text.isEmpty());
    else
        m_inputTip->hide();
    if (text.size() > QVChatLayout::kMaxMessageLength) {
        // Typing or pasting past the limit keeps the first 150 units, never half a surrogate pair.
        const QSignalBlocker blocker(m_inputTextView);
        m_inputTextView->setPlainText(QVChatLayout::cutToLimit(text));
        // setPlainText puts the cursor at the start; typing has to go on at the end.
        m_inputTextView->moveCursor(QTextCursor::End);
    }
    // Runs from the event loop and reads the text again, so the counter shows what the editor
    // holds by then: a paste of 200 units cut to 150 reads "150/150". With this composer as the
    // context object, a pending call is dropped if the composer is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] { m_textCount->setText(QVChatLayout::counterText(m_inputTextView->toPlainText().size())); },
        Qt::QueuedConnection);
}

void QVChatComposer::selectEmojiAction()
{
    // The picker is kept between uses, and a hidden one is shown again. A click while it is
    // showing changes nothing, so the button opens the picker but doesn't close it.
    if (m_emojiView) {
        if (m_emojiView->isHidden()) {
            m_emojiView->show();
            m_emojiView->raise();
        }
        return;
    }
    // The host is read only when the picker is made; a later setEmojiHost doesn't move an existing
    // picker.
    QWidget *host = m_emojiHost ? m_emojiHost.data() : window();
    m_emojiView = new QVEmojiView(m_services, host);
    m_emojiView->pinToHost();
    m_emojiView->show();
    m_emojiView->raise();
}

void QVChatComposer::selectImageAction()
{
    // The panel is reused, and its signal is connected only when it is made. Connecting on each
    // click would send a chosen file several times.
    if (!m_openPanel) {
        m_openPanel = new QFileDialog(window(), QString());
        m_openPanel->setFileMode(QFileDialog::ExistingFile);
        m_openPanel->setOption(QFileDialog::DontUseNativeDialog);
        m_openPanel->setNameFilter(u"图片 (*.jpg *.jpeg *.JPG *.JPEG *.png *.PNG)"_s);
        connect(m_openPanel, &QFileDialog::fileSelected, this, [this](const QString &path) {
            QFile file(path);
            // An unreadable file gives no bytes, which sendImageWithData refuses.
            sendImageWithData(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        });
    }
    // Returns at once; the choice arrives later through fileSelected, and cancelling sends
    // nothing.
    m_openPanel->open();
}

void QVChatComposer::snipAction()
{
    m_services.startCapture();
}

void QVChatComposer::onEndCapture(const Notification &notification)
{
    // A picture carried by the notification wins, and the clipboard is then neither read nor
    // cleared.
    const QByteArray carried = imageBytesOf(notification.userInfo.value(u"image"_s));
    if (!carried.isEmpty()) {
        sendImageWithData(carried);
        return;
    }
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QImage pasted = clipboard->image();
    if (!pasted.isNull()) {
        sendImageWithData(QVChatImages::encode(pasted));
        // Cleared after the picture is taken, so a later capture that ends without an image
        // doesn't send this one again.
        clipboard->clear();
        return;
    }
    QVLogWarn("Error: Clipboard doesn't seem to contain an image.");
}

QString QVChatComposer::sendImageWithData(const QByteArray &data)
{
    // Decoding serves only as a check, and empty bytes fail it too. The original bytes are what
    // gets stored, so an animated GIF keeps its frames.
    if (QVPictureDecoder::decode(data).isNull()) {
        QVLogError("chat image refused: {} bytes hold no picture within the bounds", data.size());
        return {};
    }
    const QString key = QVChatImages::makeStorageKey(QVChatImages::extensionOfData(data));
    // The local row and the later echo load the picture from this address; the upload reads it here.
    m_loader.storeData(QVChatImages::imageAddress(m_fileSite(), key), data);
    // The message body is the storage key, not the picture. The false says that the upload hasn't
    // happened yet; the cache must be filled before this call, since the upload takes its bytes
    // from there.
    m_services.sendMessage(key, QVWire::ImageMsg, false);
    return key;
}
