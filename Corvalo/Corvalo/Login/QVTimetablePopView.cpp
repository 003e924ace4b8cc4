/*
 * Draws the sign-out box in two parts that setHighlighted() keeps in step: the button carries only
 * the title on a transparent ground, and paintEvent() paints the box behind it.
 */
#include "Corvalo/Login/QVTimetablePopView.h"

#include "Corvalo/CustomView/Common/QVControlSupport.h"
#include "Corvalo/CustomView/QVButton/QVButton.h"
#include "UIKit/NSButton/NSButton+WJCommon.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QVTimetablePopView::QVTimetablePopView(QWidget *parent) : QWidget(parent)
{
    resize(100, 30);
    auto *button = new QVButton(u"退出登录"_s, this);
    button->setFlat(true);
    button->setStyleSheet(u"QPushButton { border: none; background: transparent; }"_s);
    m_outButton = button;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(button);
    // Gives the title its grey colour before the first paint.
    setHighlighted(false);
}

void QVTimetablePopView::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    WJ::setTitleTextColor(m_outButton, QVControl::hexColor(highlighted ? u"0xFFFFFF"_s : u"0x656565"_s));
    update();
}

void QVTimetablePopView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    // The half-pixel inset puts the 1-pixel outline on pixel centres: at a width of 100 the path
    // runs from 0.5 to 99.5, so the line stays sharp and inside the widget.
    outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.fillPath(outline, m_highlighted ? QVControl::hexColor(u"0x1e93fa"_s) : QColor(Qt::white));
    painter.setPen(QPen(QVControl::hexColor(u"0xD2D7E1"_s), 1));
    painter.drawPath(outline);
}
