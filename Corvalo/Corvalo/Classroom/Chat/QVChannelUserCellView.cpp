/*
 * Shows one row of the chat side list, either a message or a member. setMessageModel and
 * setChannelUserModel each store their model, drop the other one and the upload key, hide parts
 * left from earlier content, fill in their own and end in layoutParts, which picks the geometry by
 * whether a message is set. A row can therefore be refilled in any order. Most parts are made on
 * first use by accessors, while hiding works on the bare pointers. Unsent pictures also follow the
 * shared uploads object, whose change signal redraws their overlay.
 */
#include "Corvalo/Classroom/Chat/QVChannelUserCellView.h"

#include "Corvalo/Classroom/Chat/QVChatBodyText.h"
#include "Corvalo/Classroom/Chat/QVChatImages.h"
#include "Corvalo/Classroom/Chat/QVChatImageView.h"
#include "Corvalo/Classroom/Chat/QVChatLayout.h"
#include "Corvalo/Classroom/Chat/QVChatText.h"
#include "Corvalo/Classroom/Chat/QVChatUploads.h"
#include "Corvalo/Classroom/Chat/QVEmojiLibrary.h"
#include "Corvalo/Classroom/Chat/QVPreviewController.h"
#include "Corvalo/CustomView/Common/QVPictures.h"
#include "Corvalo/CustomView/ImageLoader/QVImageLoader.h"
#include "Corvalo/CustomView/ImageLoader/QVWebImageView.h"
#include "Corvalo/CustomView/QVTagTextField/QVTagTextField.h"
#include "Corvalo/QVAppManager/IMManager/QVWireNumbers.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Foundation/NSString/NSString+WJCommon.h"
#include "Foundation/NSString/NSString+WJSize.h"
#include "QVLog.h"

#include <cmath>
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kFlower = 8;
constexpr int kMargin = 12;
// The message head spans 6 to 24, which leaves a gap of 4 above the body.
constexpr int kBodyTop = 28;
constexpr int kAvatarSide = 28;

// The member's picture with rounded corners (radius 8) that clip it.
class QVAvatarView : public QVWebImageView
{
public:
    using QVWebImageView::QVWebImageView;

protected:
    // The picture is stretched to the whole square whatever its proportions; a null image draws
    // nothing.
    void drawPicture(QPainter &painter) override
    {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 8, 8);
        painter.setClipPath(clip);
        const QImage shown = image();
        if (!shown.isNull())
            painter.drawImage(QRectF(rect()), shown);
    }
};

// The label's rich text as the label lays it out at a width: its height and the middle of its last
// line that holds more than a line break.
struct TextLines
{
    qreal height = 0;
    qreal lastLineMiddle = 0;
};

TextLines richTextLines(const QLabel *label, int width)
{
    QTextDocument document;
    // Margin, font, text and width must match what the label uses, or the flower icon lands beside
    // its line. A QTextDocument has a margin of its own unless it is set to 0.
    document.setDocumentMargin(0);
    document.setDefaultFont(label->font());
    document.setHtml(label->text());
    document.setTextWidth(width);
    // Asking for the size lays the document out; the loop below relies on the lines this creates.
    TextLines lines{document.size().height(), 0};
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        const qreal top = layout->position().y();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // Lines that trim to nothing are passed over, so the small line breaks around the
            // flower text do not count as its last line.
            if (!block.text().mid(line.textStart(), line.textLength()).trimmed().isEmpty())
                lines.lastLineMiddle = top + line.y() + line.height() / 2;
        }
    }
    return lines;
}

// The flower announcement: a rounded background ("0xE1E4ED", radius from the row) under its text.
class QVGiftLabel : public QLabel
{
public:
    using QLabel::QLabel;
    void setCornerRadius(qreal radius)
    {
        m_radius = radius;
        update();
    }
    qreal cornerRadius() const { return m_radius; }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // The inner block ends this painter before QLabel opens its own, as a widget takes one
            // active painter at a time. The background goes first so that the text lies on top.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0xE1, 0xE4, 0xED));
            painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
        }
        QLabel::paintEvent(event);
    }

private:
    qreal m_radius = 0;
};

QImage svgImage(const QString &name, QSize size)
{
    return QVControl::imageNamed(name, size).toImage();
}

QLabel *plainLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Left at its default, QLabel guesses the format and would draw a name like <b>Bob</b> in
    // bold.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QString colourHex(QRgb rgb)
{
    return QColor(rgb).name();
}

void setTextColour(QWidget *widget, QRgb rgb)
{
    // QColor(QRgb) ignores the alpha byte, so 0x333333 comes out opaque.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, QColor(rgb));
    widget->setPalette(palette);
}

} // namespace

QVChannelUserCellView::QVChannelUserCellView(const QVChatRowContext &context, QWidget *parent)
    : QWidget(parent), m_context(context)
{
    // Only the parts every row uses are made here; the others on first use, so that a screenful of
    // text rows stays light.
    m_headView = new QWidget(this);
    m_tagView = new QVTagTextField(m_headView);
    m_tagView->awakeFromUi();
    m_name = plainLabel(m_headView);
    setTextColour(m_name, 0x333333);
    m_content = new QVChatBodyText(QVChatLayout::kTextWrapWidth, this);
    m_content->setFont(QVChatLayout::textFont());
    m_content->document()->setDefaultFont(QVChatLayout::textFont());
    m_content->setTextColour(QColor(0x222222));
    m_content->installEventFilter(this);
    m_content->hide();
    connect(m_content, &QVChatBodyText::linkActivated, this,
            [](const QString &link) { QVChatText::openLink(link); });
    if (m_context.uploads) {
        // The signal reports every key, so a row reacts only to its own. With this as the context
        // object, the connection ends when the row is destroyed.
        connect(m_context.uploads, &QVChatUploads::changed, this, [this](const QString &key) {
            if (key == m_uploadKey)
                refreshUpload();
        });
    }
}

// Makes the icon on first call, hidden: a child created before its parent is shown would otherwise
// appear along with it. The other accessors do the same, and the setters decide what is shown.
QLabel *QVChannelUserCellView::firstIcon()
{
    if (!m_firstIcon) {
        m_firstIcon = new QLabel(this);
        m_firstIcon->setPixmap(QPixmap::fromImage(svgImage(u"举手_第一"_s, {16, 16})));
        m_firstIcon->setScaledContents(true);
        m_firstIcon->setGeometry(6, 12, 16, 16);
        m_firstIcon->hide();
    }
    return m_firstIcon;
}

// Lies over the same spot as firstIcon, so only one of the two may be visible.
QLabel *QVChannelUserCellView::sequenceText()
{
    if (!m_sequenceText) {
        m_sequenceText = plainLabel(this);
        m_sequenceText->setAlignment(Qt::AlignCenter);
        m_sequenceText->setGeometry(2, 12, 24, 16);
        m_sequenceText->hide();
    }
    return m_sequenceText;
}

// A child of the head view, so it disappears along with it in flower rows.
QVWebImageView *QVChannelUserCellView::avatarImageView()
{
    if (!m_avatarImageView) {
        m_avatarImageView = new QVAvatarView(m_headView);
        m_avatarImageView->setGeometry(0, 6, kAvatarSide, kAvatarSide);
        m_avatarImageView->hide();
    }
    return m_avatarImageView;
}

// One view serves pictures and emoji, so callers clear it before giving it new content. Emoji
// clicks reach previewAction too, which ignores them.
QVChatImageView *QVChannelUserCellView::imageOrEmoji()
{
    if (!m_imageOrEmoji) {
        m_imageOrEmoji = new QVChatImageView(this);
        if (m_context.loader)
            m_imageOrEmoji->setImageLoader(m_context.loader);
        connect(m_imageOrEmoji, &QVImageView::clicked, this, &QVChannelUserCellView::previewAction);
        m_imageOrEmoji->hide();
    }
    return m_imageOrEmoji;
}

QPushButton *QVChannelUserCellView::upMICButtonView()
{
    if (!m_upMICButton) {
        m_upMICButton = new QPushButton(u"抱麦"_s, this);
        connect(m_upMICButton, &QPushButton::clicked, this, &QVChannelUserCellView::upMICButton);
        m_upMICButton->hide();
    }
    return m_upMICButton;
}

QLabel *QVChannelUserCellView::giftContentLabel()
{
    if (!m_giftContentLabel) {
        m_giftContentLabel = new QVGiftLabel(this);
        m_giftContentLabel->setTextFormat(Qt::RichText);
        m_giftContentLabel->setAlignment(Qt::AlignCenter);
        setTextColour(m_giftContentLabel, 0x333333);
        m_giftContentLabel->hide();
    }
    return m_giftContentLabel;
}

// Takes the member pointers, not the accessors, so hiding a part that was never needed does not
// create it; null entries are skipped.
void QVChannelUserCellView::hideParts(std::initializer_list<QWidget *> parts)
{
    for (QWidget *part : parts) {
        if (part)
            part->hide();
    }
}

bool QVChannelUserCellView::eventFilter(QObject *watched, QEvent *event)
{
    // Selecting text is switched on when the pointer first comes near.
    if (watched == m_content && event->type() == QEvent::Enter &&
        !(m_content->textInteractionFlags() & Qt::TextSelectableByMouse))
        m_content->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    // The event is passed on, so the text still handles the pointer's arrival itself.
    return QWidget::eventFilter(watched, event);
}

// A null message leaves the row as it was.
void QVChannelUserCellView::setMessageModel(const std::shared_ptr<QVMessageModel> &message)
{
    if (!message)
        return;
    // Only one of the two models is set at a time: layoutParts, previewAction and upMICButton tell
    // the kind of row by it.
    m_messageModel = message;
    m_channelUserModel.reset();
    m_uploadKey.clear();
    // The picture view is missing here because each message type below shows or hides it itself.
    // The flower icon goes with its label, being a child of it.
    hideParts({m_firstIcon, m_sequenceText, m_avatarImageView, m_content, m_giftContentLabel, m_upMICButton});
    dropClientIcon();
    // A flower shown earlier in this row has hidden all three.
    m_headView->show();
    m_name->show();
    m_tagView->show();
    const auto &content = message->content;
    // The role is a number as text: " 2 " gives 2, and text that is not a number gives 0.
    m_tagView->setType(content ? content->userRole.trimmed().toLongLong() : 0);
    const QString sender = content && !content->name.isEmpty() ? content->name : u"未知"_s;
    m_name->setText(sender);
    switch (message->msgType) {
    case QVWire::ImageMsg:
        showImage(*message);
        break;
    case QVWire::EmojiMsg:
        imageOrEmoji()->clearPicture();
        imageOrEmoji()->setEmoji(QVEmojiLibrary::shared().movie(content ? content->body : QString()));
        imageOrEmoji()->show();
        break;
    case kFlower:
        showFlower(*message);
        // A flower has no sender line, so it leaves before the sender's tooltip is set.
        layoutParts();
        return;
    default:
        showText(*message);
        break;
    }
    setToolTip(QVChatText::plainToolTip(content ? content->name : QString()));
    layoutParts();
}

void QVChannelUserCellView::showImage(const QVMessageModel &message)
{
    QVChatImageView *view = imageOrEmoji();
    // Otherwise a refilled row would keep the previous picture when the new one is not loaded.
    view->clearPicture();
    view->show();
    const QString key = message.content ? message.content->body : QString();
    const QString address =
        QVChatImages::imageAddress(m_context.fileSite ? m_context.fileSite() : QString(), key);
    // A picture the incoming chat could not size (refused key, no picture, beyond the bounds) has no
    // room and is not loaded.
    if (address.isEmpty() || message.bodySize.isEmpty())
        return;
    if (m_context.loader)
        view->setImageWithURL(QUrl(address), {}, *m_context.loader);
    // An id means the message has been sent, so there is nothing to upload.
    if (!WJ::wj_isEmpty(message.message_id) || !m_context.app)
        return;
    // The user's own picture, not sent yet: its upload runs once, whatever the row is drawn again.
    m_context.app->addUploadingRow(m_index);
    // Set before the upload starts: it may report at once, and the change handler drops reports
    // whose key differs from this one.
    m_uploadKey = key;
    if (m_context.uploads)
        m_context.uploads->ensureStarted(key, address);
    refreshUpload();
}

// Brings the overlay in line with the upload. Without a key or an uploads object it is removed;
// otherwise every state except Failed is drawn as uploading, with the current progress.
void QVChannelUserCellView::refreshUpload()
{
    if (m_uploadKey.isEmpty() || !m_context.uploads) {
        if (m_imageOrEmoji)
            m_imageOrEmoji->setOverlay(QVChatImageView::Overlay::None);
        return;
    }
    const auto state = m_context.uploads->state(m_uploadKey);
    imageOrEmoji()->setOverlay(state == QVChatUploads::State::Failed ? QVChatImageView::Overlay::Failed
                                                                     : QVChatImageView::Overlay::Uploading,
                               m_context.uploads->progress(m_uploadKey));
}

void QVChannelUserCellView::showText(const QVMessageModel &message)
{
    if (m_imageOrEmoji) {
        m_imageOrEmoji->clearPicture();
        m_imageOrEmoji->hide();
    }
    // Only a null body gets the replacement text; a body that is merely empty stays empty.
    const QString body =
        message.content && !message.content->body.isNull() ? message.content->body : u"异常消息"_s;
    // Plain text unless there are links to mark: a peer's markup is never interpreted.
    if (QVChatText::links(body).isEmpty()) {
        // Without a text control until the pointer comes near (see eventFilter).
        m_content->setTextInteractionFlags(Qt::NoTextInteraction);
        // Switching interaction off again matters in a refilled row, where the pointer may have
        // enabled it for the previous text.
        m_content->setBody(body, Qt::PlainText);
    } else {
        m_content->setBody(QVChatText::judgeURLWithString(body), Qt::RichText);
        m_content->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    }
    m_content->show();
}

// Builds the announcement as rich text and puts a flower icon behind its last words. The icon's
// place depends on the label's size, so only the measured text width is stored here and
// layoutParts does the placing.
void QVChannelUserCellView::showFlower(const QVMessageModel &message)
{
    // The icon is rebuilt each time, so the old one must go or it would stay on the label.
    if (m_flowerImagView) {
        delete m_flowerImagView;
        m_flowerImagView = nullptr;
    }
    if (m_imageOrEmoji)
        m_imageOrEmoji->clearPicture();
    hideParts({m_headView, m_imageOrEmoji, m_content, m_tagView, m_name});
    QLabel *label = giftContentLabel();
    const qreal h = message.bodySize.height();
    const QString giver = message.content ? message.content->body : QString();
    // Up to a height of 17 the giver and the phrase share one line, and both count for the width
    // before the icon. Above that the phrase has its own line and is measured alone.
    const bool twoLines = h > 17;
    const QString rest = twoLines ? u"\n送给老师一朵\u00A0"_s : u"送给老师一朵\u00A0"_s;
    const QString measured = twoLines ? u"送给老师一朵"_s : giver + u"送给老师一朵"_s;
    const QString small = u"<span style=\"font-size: 4px\"><br></span>"_s;
    // Escaping comes first, as it would turn the inserted <br> into visible text.
    const QString restHtml = rest.toHtmlEscaped().replace(u"\n"_s, u"<br>"_s);
    // The label interprets HTML, so the giver's name is escaped here.
    label->setText(u"<div align=\"center\" style=\"font-size: 12px\">"_s + small + giver.toHtmlEscaped() +
                   u"<span style=\"color: "_s + colourHex(0x888888) + u"\">"_s + restHtml + u"</span>"_s +
                   small + u"</div>"_s);
    // The cast holds because giftContentLabel creates nothing but a QVGiftLabel. A height of 17
    // gives a radius of 13.5.
    static_cast<QVGiftLabel *>(label)->setCornerRadius(h * 0.5 + 5);
    label->show();
    QFont font = QApplication::font();
    // Must equal the 12px in the markup, or the measured width would not match the drawn text.
    font.setPixelSize(12);
    m_flowerImagView = new QLabel(label);
    m_flowerImagView->setPixmap(QPixmap::fromImage(svgImage(u"送花选中"_s, {15, 15})));
    m_flowerImagView->setScaledContents(true);
    m_flowerImagView->setProperty("measuredWidth",
                                  WJ::wj_sizeWithFontConstrainedToHeight(measured, font, 15).width());
    // Needs its own show, since a child added to a label that is already visible stays hidden.
    m_flowerImagView->show();
}

void QVChannelUserCellView::setChannelUserModel(const QVMember &member)
{
    // No member only hides the button; the rest of the row keeps its content.
    if (!member) {
        hideParts({m_upMICButton});
        return;
    }
    m_channelUserModel = member;
    m_messageModel.reset();
    m_uploadKey.clear();
    if (m_imageOrEmoji)
        m_imageOrEmoji->clearPicture();
    hideParts({m_imageOrEmoji, m_giftContentLabel});
    m_headView->show();
    m_name->show();
    m_tagView->show();
    // Without an app the row is laid out as in list 1.
    const qint64 list = m_context.app ? m_context.app->listType() : 1;
    setToolTip({});
    // List 2 is ranked: the first member gets an icon, the others their number, so rank 3 reads
    // "3.".
    if (list == 2) {
        const quint64 ranking = member->ranking;
        firstIcon()->setVisible(ranking == 1);
        sequenceText()->setVisible(ranking != 1);
        sequenceText()->setText(u"%1."_s.arg(ranking));
        avatarImageView()->show();
        m_content->hide();
    } else if (list == 1) {
        hideParts({m_firstIcon, m_sequenceText});
        avatarImageView()->show();
        m_content->hide();
        setToolTip(QVChatText::plainToolTip(member->realName()));
    } else {
        hideParts({m_firstIcon, m_sequenceText, m_avatarImageView});
        m_content->show();
    }
    m_tagView->setType(member->userRole.trimmed().toLongLong());
    m_name->setText(member->realName());
    const QImage placeholder = svgImage(u"头像_圆角"_s, {kAvatarSide, kAvatarSide});
    if (m_context.loader && !member->avatar.isEmpty())
        avatarImageView()->setImageWithURL(QUrl(member->avatar), placeholder, *m_context.loader);
    else
        avatarImageView()->setImage(placeholder);
    if (member->deviceType == 2)
        clientIcon()->setPixmap(QPixmap::fromImage(svgImage(u"手机在线"_s, {10, 15})));
    else
        dropClientIcon();
    if (m_upMICButton) {
        m_upMICButton->setToolTip({});
        m_upMICButton->hide();
    }
    layoutParts();
}

// The icon is a child of the avatar and sits at (18, 13), its lower right corner.
QLabel *QVChannelUserCellView::clientIcon()
{
    if (!m_clientIcon) {
        m_clientIcon = new QLabel(avatarImageView());
        // (avatar width - 10, 0, 10, 15) with y up.
        m_clientIcon->setGeometry(kAvatarSide - 10, kAvatarSide - 15, 10, 15);
        m_clientIcon->setScaledContents(true);
        m_clientIcon->show();
    }
    return m_clientIcon;
}

// Deleting a null pointer does nothing, so this may be called whether or not the icon exists.
// Resetting the pointer lets clientIcon make a new one later.
void QVChannelUserCellView::dropClientIcon()
{
    delete m_clientIcon;
    m_clientIcon = nullptr;
}

void QVChannelUserCellView::previewAction()
{
    // Clicks count only on a picture that was given an address: emoji, and images that showImage
    // did not load, open nothing.
    if (!m_messageModel || m_messageModel->msgType != QVWire::ImageMsg || !m_imageOrEmoji ||
        m_imageOrEmoji->imageURL().isEmpty())
        return;
    auto *preview =
        new QVPreviewController(m_context.loader ? *m_context.loader : QVImageLoader::sharedLoader());
    preview->setImageURL(QUrl(m_imageOrEmoji->imageURL()));
    preview->presentAsModalWindow(window());
}

void QVChannelUserCellView::upMICButton()
{
    QVLogInfo("抱麦");
    // Message rows have no member model, so a click there sends nothing.
    if (m_channelUserModel && m_delegate)
        m_delegate->upMICWithUserModel(m_channelUserModel);
}

void QVChannelUserCellView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

// Runs after each refill and each resize, so it works from the stored model and the current size
// alone and can be repeated freely.
void QVChannelUserCellView::layoutParts()
{
    const int w = width();
    if (m_messageModel) {
        const QSizeF body = m_messageModel->bodySize;
        // In a row 280 wide the head is 256 wide, which leaves 218 for the name after the tag.
        m_headView->setGeometry(kMargin, 6, w - 2 * kMargin, 18);
        m_tagView->setGeometry(0, 1, 32, 16);
        m_name->setGeometry(38, 0, m_headView->width() - 38, 18);
        m_content->setGeometry(kMargin, kBodyTop, int(QVChatLayout::kTextWrapWidth) + 2,
                               int(body.height()) + 2);
        if (m_imageOrEmoji)
            m_imageOrEmoji->setGeometry(kMargin, kBodyTop, int(body.width()), int(body.height()));
        if (m_messageModel->msgType == kFlower && m_giftContentLabel) {
            const qreal h = body.height();
            // Room for the text and its two small line breaks, whole, in the middle of the row;
            // rounded by h / 2 + 5.
            const int labelWidth = w - 40;
            const TextLines lines = richTextLines(m_giftContentLabel, labelWidth);
            // The larger of the two wins: a height of 17 asks for 33, but text that lays out
            // taller is not cut off.
            const int labelHeight = std::max(int(h + 16), int(std::ceil(lines.height)));
            // A label taller than the row starts at its top edge instead of above it.
            m_giftContentLabel->setGeometry(20, std::max(0, (height() - labelHeight) / 2), labelWidth,
                                            labelHeight);
            if (m_flowerImagView) {
                const qreal measured = m_flowerImagView->property("measuredWidth").toReal();
                // After the measured text, on the line that ends it.
                const qreal x = measured * 0.5 + labelWidth * 0.5;
                // The text is centred in the label, so its top lies at half the spare height; 7.5
                // is half the icon. Across, a measured width of 100 in a 240 wide label puts the
                // icon at 50 + 120 = 170.
                const qreal y = (labelHeight - lines.height) / 2 + lines.lastLineMiddle - 7.5;
                m_flowerImagView->setGeometry(int(x), int(std::round(y)), 15, 15);
            }
        }
        return;
    }
    // The 28 pixels on the left are kept for the rank number or first-place icon, which end at 26.
    // A row 280 wide leaves 244 for the head and 172 of that for the name.
    m_headView->setGeometry(28, 0, w - 28 - 8, 40);
    m_tagView->setGeometry(kAvatarSide + 6, 12, 32, 16);
    m_name->setGeometry(kAvatarSide + 44, 11, m_headView->width() - kAvatarSide - 44, 18);
    m_content->setGeometry(kMargin, 12, w - 2 * kMargin, 16);
    if (m_upMICButton)
        m_upMICButton->setGeometry(w - 56, 8, 48, 24);
}
