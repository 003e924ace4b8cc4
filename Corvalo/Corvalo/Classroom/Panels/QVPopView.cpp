/*
 * Draws a framed pop-up with two recording buttons, and a framed badge for the recording time.
 * Both buttons lead to one handler, which takes the pop-up off its parent and then passes the
 * button's text to the delegate. That text is the only thing telling the two choices apart, so
 * changing a caption changes what the delegate receives.
 */
#include "QVPopView.h"

#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

void drawFrame(QWidget *widget, bool white)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xd2, 0xd7, 0xe1), 1));
    painter.setBrush(white ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
    // The half-pixel inset keeps the one-pixel border inside the widget: at a width of 100 the
    // line is centred on 0.5 and 99.5 and covers 0 to 100.
    painter.drawRoundedRect(QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

} // namespace

QVPopView::QVPopView(QWidget *parent)
    : QWidget(parent), m_btn1(new QPushButton(u"云端录制"_s, this)),
      m_btn2(new QPushButton(u"本地录制"_s, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_btn1);
    layout->addWidget(m_btn2);
    // Cloud recording stays unavailable until setCloudRecoardBtnEnabled(true), while the local
    // button works from the start.
    m_btn1->setEnabled(false);
    connect(m_btn1, &QPushButton::clicked, this, &QVPopView::cloudAction);
    connect(m_btn2, &QPushButton::clicked, this, &QVPopView::localAction);
}

void QVPopView::setCloudRecoardBtnEnabled(bool enabled)
{
    m_btn1->setEnabled(enabled);
}

void QVPopView::setLocalRecoardBtnEnabled(bool enabled)
{
    m_btn2->setEnabled(enabled);
}

// A disabled button sends no click, but a direct call to this method goes through whatever the
// button's state.
void QVPopView::cloudAction()
{
    pressed(m_btn1);
}

void QVPopView::localAction()
{
    pressed(m_btn2);
}

void QVPopView::pressed(QPushButton *sender)
{
    // Removed first, so the pop-up is gone whatever the delegate does.
    setParent(nullptr);
    // Losing its parent hides the pop-up without deleting it, so the button is still there to give
    // its text.
    if (m_delegate)
        m_delegate->clickAction(sender->text());
}

void QVPopView::paintEvent(QPaintEvent *)
{
    drawFrame(this, true);
}

void QVPopView::enterEvent(QEnterEvent *event)
{
    m_mouseIsOn = true;
    QWidget::enterEvent(event);
}

void QVPopView::leaveEvent(QEvent *event)
{
    // Leaving closes the pop-up as a press does, but tells the delegate nothing.
    setParent(nullptr);
    m_mouseIsOn = false;
    QWidget::leaveEvent(event);
}

QVRecordTimeView::QVRecordTimeView(QWidget *parent) : QWidget(parent), m_timeButton(new QPushButton(this))
{
    m_timeButton->setFlat(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_timeButton);
}

void QVRecordTimeView::setTitle(const QString &title)
{
    m_title = title;
    m_timeButton->setText(title);
}

void QVRecordTimeView::paintEvent(QPaintEvent *)
{
    // No fill here, so whatever lies behind the badge shows through.
    drawFrame(this, false);
}
