/*
 * Runs the picture captcha on a dimmed layer with a centred panel. The picture is fetched on
 * construction and at each click on it, and the typed answer goes to the confirm block. From then
 * on the confirm button stays disabled until error() is called, so whoever sets the block must
 * report a refusal or remove the view. The requests object is held by reference and must outlive
 * the view.
 */
#include "QVImageVerifyView.h"

#include "QVLoginRequests.h"

#include "Corvalo/CustomView/Common/QVControlSupport.h"
#include "Corvalo/CustomView/QVButton/QVTextButton.h"
#include "Foundation/NSString/NSString+WJCommon.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize panelSize(300, 190);

// The rule selects by object name, which keeps the border off the child widgets. The name passed
// must equal the widget's objectName, or the rule matches nothing.
QString whiteRounded(const char *name)
{
    return u"#%1 { background: #FFFFFF; border-radius: 2px; border: 1px solid #DCE1EA; }"_s.arg(
        QLatin1String(name));
}

} // namespace

QVImageVerifyView::QVImageVerifyView(QVLoginRequests &requests, QWidget *parent)
    : QWidget(parent), m_requests(requests)
{
    awakeFromNib();
}

void QVImageVerifyView::awakeFromNib()
{
    // The dimming comes from paintEvent(), not from a style sheet background.
    setAttribute(Qt::WA_StyledBackground, false);
    m_panel = new QWidget(this);
    m_panel->setObjectName(u"panel"_s);
    m_panel->setAttribute(Qt::WA_StyledBackground);
    m_panel->setStyleSheet(u"#panel { background: #F4F6F9; border-radius: 4px; }"_s);
    m_panel->resize(panelSize);

    m_image = new QPushButton(m_panel);
    m_image->setObjectName(u"image"_s);
    m_image->setStyleSheet(whiteRounded("image"));
    m_image->setFixedSize(120, 40);
    // Leaves 2 points on each side of the 120 by 40 button, so the picture does not cover the
    // border.
    m_image->setIconSize(QSize(116, 36));
    m_image->setCursor(Qt::PointingHandCursor);
    connect(m_image, &QPushButton::clicked, this, &QVImageVerifyView::updateImage);

    m_inputTextView = new QWidget(m_panel);
    m_inputTextView->setObjectName(u"inputTextView"_s);
    m_inputTextView->setAttribute(Qt::WA_StyledBackground);
    m_inputTextView->setStyleSheet(whiteRounded("inputTextView"));
    m_inputTextView->setFixedSize(180, 36);
    m_inputText = new QLineEdit(m_inputTextView);
    m_inputText->setFrame(false);
    // The surrounding inputTextView draws the white box and its border; the line edit must not add
    // its own.
    m_inputText->setStyleSheet(u"background: transparent; border: none;"_s);
    m_icon = new QLabel(m_inputTextView);
    m_icon->setPixmap(QVControl::imageNamed(u"验证码错误"_s));
    m_icon->setFixedSize(16, 16);
    // A hidden widget takes no room in the layout, so the input uses the full 180 - 16 = 164
    // points until error() shows the mark.
    m_icon->hide();
    auto *field = new QHBoxLayout(m_inputTextView);
    field->setContentsMargins(8, 0, 8, 0);
    field->addWidget(m_inputText);
    field->addWidget(m_icon);

    m_confirmButton = new QVTextButton(u"确定"_s, m_panel);
    m_confirmButton->setFixedSize(180, 36);
    m_confirmButton->setState(1);
    m_confirmButton->setButtonEnabled(true);
    connect(m_confirmButton, &QVTextButton::clicked, this, &QVImageVerifyView::confirmAction);

    m_closeButton = new QPushButton(m_panel);
    m_closeButton->setFlat(true);
    m_closeButton->setIcon(QVControl::imageNamed(u"验证码关闭"_s));
    m_closeButton->setFixedSize(20, 20);
    m_closeButton->setCursor(Qt::PointingHandCursor);
    connect(m_closeButton, &QPushButton::clicked, this, &QVImageVerifyView::closeAction);

    auto *column = new QVBoxLayout(m_panel);
    // The smaller top and right margins put the close button 10 points from both edges, nearer the
    // corner than the rest of the content.
    column->setContentsMargins(20, 10, 10, 20);
    auto *top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(m_closeButton);
    column->addLayout(top);
    column->addWidget(m_image, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    column->addWidget(m_inputTextView, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    column->addWidget(m_confirmButton, 0, Qt::AlignHCenter);

    // Last, because the answer writes into m_image, which must exist even if the blocks run at
    // once.
    updateImage();
}

// Requests are not numbered or cancelled: after two quick clicks the answer that arrives last
// decides the picture. A failure empties the button, and clicking it asks again.
void QVImageVerifyView::updateImage()
{
    m_requests.registImgVerifyCode(
        [self = QPointer(this)](const QByteArray &bytes) {
            if (self)
                self->showPicture(bytes);
        },
        [self = QPointer(this)](const QVNetworkError &) {
            if (self)
                self->m_image->setIcon(QIcon());
        });
}

void QVImageVerifyView::showPicture(const QByteArray &bytes)
{
    // Any format the image plugins read; an animated picture shows its first frame.
    const QImage picture = QImage::fromData(bytes);
    // Bytes that cannot be decoded clear the button, so an older picture does not stay on show.
    m_image->setIcon(picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture)));
}

void QVImageVerifyView::confirmAction()
{
    // Disabled before the block runs: the block may call error() at once, and disabling afterwards
    // would undo its enabling.
    m_confirmButton->setButtonEnabled(false);
    const QString answer = m_inputText->text();
    if (m_confirm && WJ::wj_isSafe(answer)) {
        m_confirm(answer);
        return;
    }
    // Reached when no block is set or the answer fails the check; nothing was handed over, so no
    // error() would come to enable the button.
    m_confirmButton->setButtonEnabled(true);
}

void QVImageVerifyView::closeAction()
{
    // Sent while the view is still whole, so receivers can still use it.
    emit closed();
    hide();
    // This runs inside the click of a child button; deleting at once would destroy the sender
    // during its own signal.
    deleteLater();
}

void QVImageVerifyView::error()
{
    // Neither the typed text nor the picture changes here; a caller that wants a new picture calls
    // updateImage() itself.
    m_icon->show();
    m_confirmButton->setButtonEnabled(true);
}

void QVImageVerifyView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The alpha is 0.7 * 255 = 178.5, rounded to 179.
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(0.7 * 255)));
}

void QVImageVerifyView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // In a view of 800 by 600 the 300 by 190 panel goes to (250, 205).
    m_panel->move((width() - m_panel->width()) / 2, (height() - m_panel->height()) / 2);
}

// Clicks on the dimmed area go no further than this view.
void QVImageVerifyView::mousePressEvent(QMouseEvent *event)
{
    // QWidget's own handler ignores the event, which would pass it on to the parent.
    event->accept();
}
void QVImageVerifyView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}
