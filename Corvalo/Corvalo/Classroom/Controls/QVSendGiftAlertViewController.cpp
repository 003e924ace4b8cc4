/*
 * Draws the price bubble, places it over its anchor and passes the confirmation to the delegate.
 * showAt() sets the text, the position and the arrow offset that paintEvent() uses, then installs
 * an application-wide event filter; closePopover() and the destructor take the filter off again.
 */
#include "QVSendGiftAlertViewController.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QVSendGiftAlertViewController::QVSendGiftAlertViewController(QWidget *parent)
    : QWidget(parent), m_alertLabel(new QLabel(this)), m_sureBtn(new QPushButton(u"确定"_s, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    resize(kWidth, kHeight);
    m_alertLabel->setTextFormat(Qt::RichText);
    m_alertLabel->setAlignment(Qt::AlignCenter);
    m_alertLabel->setStyleSheet(u"background: transparent;"_s);
    m_sureBtn->setFixedSize(80, 26);
    m_sureBtn->setStyleSheet(
        u"QPushButton { background: #1e93fa; color: white; border: none; border-radius: 4px; }"_s);
    auto *layout = new QVBoxLayout(this);
    // The extra bottom margin keeps the button out of the strip where paintEvent() draws the
    // arrow.
    layout->setContentsMargins(10, 10, 10, 10 + kArrow);
    layout->addWidget(m_alertLabel, 1);
    layout->addWidget(m_sureBtn, 0, Qt::AlignHCenter);
    connect(m_sureBtn, &QPushButton::clicked, this, &QVSendGiftAlertViewController::SureSendGift);
    // An explicitly hidden child stays hidden when its parent is shown; showAt() brings it up.
    hide();
}

QVSendGiftAlertViewController::~QVSendGiftAlertViewController()
{
    qApp->removeEventFilter(this);
}

QString QVSendGiftAlertViewController::alertText(qint64 price)
{
    const QString number = QLocale::c().toString(price).remove(QLocale::c().groupSeparator());
    const QString first = u"为老师送出一次鲜花"_s.toHtmlEscaped();
    const QString before = u"需要"_s.toHtmlEscaped(), after = u"个晴金币呦"_s.toHtmlEscaped();
    // The four-argument arg() fills all the markers in one pass, so inserted text is not searched
    // for further markers.
    return u"<span style=\"color:#888888\">%1<br>%2<span style=\"color:#ff0000\">%3</span>%4</span>"_s.arg(
        first, before, number.toHtmlEscaped(), after);
}

void QVSendGiftAlertViewController::showAt(QWidget *anchor, qint64 price)
{
    m_alertLabel->setText(alertText(price));
    QWidget *host = parentWidget();
    const QPoint centre = anchor->mapTo(host, QPoint(anchor->width() / 2, 0));
    // Keeps the bubble within the host's width while the arrow stays on the anchor. In a host 400
    // wide with the anchor's centre at 350, x is cut from 250 to 200 and the arrow moves to 150.
    // The qMax keeps the upper bound from going negative in a host narrower than the bubble.
    const int x = qBound(0, centre.x() - kWidth / 2, qMax(0, host->width() - kWidth));
    m_arrowX = centre.x() - x;
    move(x, centre.y() - kHeight);
    show();
    raise();
    qApp->installEventFilter(this);
}

// Doesn't close the pop-over itself; that is left to the delegate.
void QVSendGiftAlertViewController::SureSendGift()
{
    if (m_delegate)
        m_delegate->sureSendGift();
}

void QVSendGiftAlertViewController::closePopover()
{
    qApp->removeEventFilter(this);
    hide();
}

bool QVSendGiftAlertViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && isVisible()) {
        auto *widget = qobject_cast<QWidget *>(watched);
        const bool inside = widget && (widget == this || isAncestorOf(widget));
        if (!inside && (!m_delegate || m_delegate->popoverShouldClose()))
            closePopover();
    }
    // The base class answers false, so the press is not consumed and still reaches its target.
    return QWidget::eventFilter(watched, event);
}

void QVSendGiftAlertViewController::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel outline on whole pixels. At height 110 the box ends at
    // 99.5 and the arrow's tip at 109.5.
    const QRectF box(0.5, 0.5, width() - 1, height() - kArrow - 1);
    QPainterPath path;
    path.addRoundedRect(box, 6, 6);
    QPainterPath arrow;
    arrow.moveTo(m_arrowX - kArrow, box.bottom());
    arrow.lineTo(m_arrowX, box.bottom() + kArrow);
    arrow.lineTo(m_arrowX + kArrow, box.bottom());
    arrow.closeSubpath();
    // Uniting the shapes removes the line between the box and the arrow.
    path = path.united(arrow);
    painter.setPen(QPen(QColor(0xD4, 0xD7, 0xDF), 1));
    painter.setBrush(Qt::white);
    painter.drawPath(path);
}
