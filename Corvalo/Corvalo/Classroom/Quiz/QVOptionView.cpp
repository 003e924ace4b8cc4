/*
 * Draws one answer row and turns the pointer's actions into calls on a delegate. The owner fills
 * the row with setOption(); hovering switches the highlight, which drives the fill, text colour
 * and radio picture together, and a mouse release hands the stored option to the delegate. The
 * second view draws nothing of its own and passes its enter and leave events on.
 */
#include "Corvalo/Classroom/Quiz/QVOptionView.h"

#include "Corvalo/CustomView/Common/QVControlSupport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

QVOptionView::QVOptionView(QWidget *parent) : QWidget(parent)
{
    m_radio = new QLabel(this);
    m_radio->setFixedSize(16, 16);
    m_radio->setScaledContents(true);
    m_radio->setPixmap(QVControl::imageNamed(u"未选中"_s));
    m_answer = new QLabel(this);
    // Answer text is shown literally; Qt's default would render text that looks like HTML.
    m_answer->setTextFormat(Qt::PlainText);
    m_answer->setWordWrap(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 8, 14, 8);
    layout->setSpacing(10);
    layout->addWidget(m_radio);
    layout->addWidget(m_answer, 1);
    highlight(false);
}

void QVOptionView::setOption(const Option &option)
{
    m_option = option;
    // The answer goes in last, so a "%1" inside it is not taken for a placeholder. With type 0,
    // index 2 and text "x" the row reads "选项2：x".
    m_answer->setText(m_type == 1 ? option.optionDes
                                  : u"选项%1：%2"_s.arg(option.optionIndex).arg(option.optionDes));
}

void QVOptionView::highlight(bool on)
{
    m_highlighted = on;
    m_answer->setStyleSheet(u"color: %1; background: transparent"_s.arg(on ? u"#FFFFFF"_s : u"#333333"_s));
    m_radio->setPixmap(QVControl::imageNamed(on ? u"选中"_s : u"未选中"_s));
    // The fill comes from paintEvent and not from a style sheet, so it needs a repaint of its own.
    update();
}

void QVOptionView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 4, 4);
    painter.fillPath(path, QVControl::hexColor(m_highlighted ? u"0x1E93FA"_s : u"0xF6F8FC"_s));
}

void QVOptionView::enterEvent(QEnterEvent *)
{
    if (!QVControl::isAbnormal() && QVControl::isKeyWindowHover(this))
        highlight(true);
}

void QVOptionView::leaveEvent(QEvent *)
{
    if (!QVControl::isAbnormal() && QVControl::isKeyWindowHover(this))
        highlight(false);
}

void QVOptionView::mouseReleaseEvent(QMouseEvent *)
{
    if (auto *delegate = m_delegate.get())
        delegate->selectWithOption(m_option);
}

void QVOptionBGView::enterEvent(QEnterEvent *)
{
    if (auto *delegate = m_delegate.get(); delegate && QVControl::isKeyWindowHover(this))
        delegate->QVOptionBGViewEntered(this);
}

void QVOptionBGView::leaveEvent(QEvent *)
{
    if (auto *delegate = m_delegate.get(); delegate && QVControl::isKeyWindowHover(this))
        delegate->QVOptionBGViewExited(this);
}
