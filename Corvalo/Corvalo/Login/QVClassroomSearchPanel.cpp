/*
 * Shows the outcome of a classroom search in a small rounded box. setClassroom() switches between
 * the tip and the title with its two buttons, judging by the code alone. Both buttons make the
 * same delegate call. Pointer moves are reduced to one notice when the pointer enters the buttons'
 * row and one when it leaves.
 */
#include "Corvalo/Login/QVClassroomSearchPanel.h"

#include "Corvalo/CustomView/Common/QVControlSupport.h"
#include "Corvalo/CustomView/QVButton/QVButton.h"
#include "UIKit/NSButton/NSButton+WJCommon.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {

// Height of the buttons' row and also the enter button's width; the hover test uses it too, so
// layout and hover change together.
constexpr int kButtonRow = 40;

} // namespace

QVClassroomSearchPanel::QVClassroomSearchPanel(QVClassroomSearchPanelDelegate &delegate, int width,
                                               QWidget *parent)
    : QWidget(parent), m_delegate(delegate)
{
    // Without tracking, Qt sends move events only while a mouse button is held, and the hover
    // would not follow a free pointer.
    setMouseTracking(true);
    resize(width, panelHeight);

    m_classroomTip = new QLabel(u"未找到符合条件的教室"_s, this);
    m_classroomTip->setAlignment(Qt::AlignCenter);
    m_classroomTip->setStyleSheet(u"color: #AAAAAA;"_s);
    m_classroomTip->setGeometry(0, 0, width, panelHeight);

    // Qt's y runs down: 8 from the top; the buttons fill the lowest 40 points.
    m_classroomTitle = new QLabel(this);
    m_classroomTitle->setGeometry(15, 8, width - 30, 18);

    auto *nameButton = new QVButton(this);
    nameButton->setFlat(true);
    nameButton->setStyleSheet(u"QPushButton { border: none; text-align: left; padding: 0; }"_s);
    WJ::setTitleTextColor(nameButton, QVControl::hexColor(u"0x000000"_s));
    nameButton->setGeometry(15, panelHeight - kButtonRow, width - 45, kButtonRow);
    m_intoClassroomButton1 = nameButton;

    auto *enterButton = new QVButton(this);
    enterButton->setFlat(true);
    enterButton->setStyleSheet(u"QPushButton { border: none; }"_s);
    enterButton->setIcon(QVControl::iconNamed(u"搜索教室_进入"_s));
    enterButton->setIconSize(QSize(kButtonRow, kButtonRow));
    // At a width of 200 the name button spans 15 to 170 and this one 160 to 200. Made later, it
    // lies on top and takes the clicks in the shared 10 points.
    enterButton->setGeometry(width - kButtonRow, panelHeight - kButtonRow, kButtonRow, kButtonRow);
    m_intoClassroomButton2 = enterButton;

    for (QPushButton *button : {m_intoClassroomButton1, m_intoClassroomButton2})
        connect(button, &QPushButton::clicked, this, [this] { m_delegate.intoClassroom(); });
}

void QVClassroomSearchPanel::setClassroom(const QString &classroomCode, const QString &classroomName)
{
    // An empty name with a code still counts as found and leaves the name button without text.
    const bool found = !classroomCode.isEmpty();
    m_classroomTip->setVisible(!found);
    m_classroomTitle->setVisible(found);
    m_intoClassroomButton1->setVisible(found);
    m_intoClassroomButton2->setVisible(found);
    m_classroomTitle->setText(classroomCode);
    m_intoClassroomButton1->setText(classroomName);
}

void QVClassroomSearchPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    // The half-point inset centres the 1-point pen on 0.5, so the line covers 0 to 1 and is not
    // cut off at the widget's edge. The fill comes first, or it would cover the line's inner half.
    outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.fillPath(outline, Qt::white);
    painter.setPen(QPen(QVControl::hexColor(u"0xD2D7E1"_s), 1));
    painter.drawPath(outline);
}

void QVClassroomSearchPanel::mouseMoveEvent(QMouseEvent *event)
{
    // The row starts at 60 - 40 = 20. Moving from y 19 to 20 reports true once; further moves
    // inside the row report nothing.
    const bool inside = event->position().y() >= panelHeight - kButtonRow;
    if (inside != m_hovered) {
        m_hovered = inside;
        m_delegate.searchPanelHovered(inside);
    }
    QWidget::mouseMoveEvent(event);
}

void QVClassroomSearchPanel::leaveEvent(QEvent *event)
{
    // A pointer that leaves straight from the row brings no further move event, so the end of the
    // hover is reported here.
    if (m_hovered) {
        m_hovered = false;
        m_delegate.searchPanelHovered(false);
    }
    QWidget::leaveEvent(event);
}
