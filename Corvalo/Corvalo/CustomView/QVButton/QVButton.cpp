/*
 * Replaces the mouse handling of QPushButton so that a left release alone decides the outcome:
 * sendAction() emits clicked(), or clickRefused() goes out when it answers false. Subclasses
 * change the decision through isActionEnabled(), which sendAction() asks. Hovering only switches
 * the cursor.
 */
#include "Corvalo/CustomView/QVButton/QVButton.h"

#include "Corvalo/CustomView/Common/QVControlSupport.h"
#include "UIKit/NSButton/NSButton+WJCommon.h"

#include <QMouseEvent>

using namespace Qt::StringLiterals;

QVButton::QVButton(QWidget *parent) : QPushButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoDefault(false);
}

QVButton::QVButton(const QString &title, QWidget *parent) : QVButton(parent)
{
    setText(title);
}

void QVButton::awakeFromUi()
{
    WJ::setTitleTextColor(this, QVControl::hexColor(u"0x000000"_s));
}

bool QVButton::isActionEnabled() const
{
    return isEnabled();
}

bool QVButton::sendAction()
{
    if (!isActionEnabled())
        return false;
    // Emitted by hand, as the mouse handlers never reach QPushButton; a mouse click therefore does
    // not toggle a checkable button.
    emit clicked(isChecked());
    return true;
}

void QVButton::enterEvent(QEnterEvent *event)
{
    if (QVControl::isKeyWindowHover(this) && !QVControl::isAbnormal())
        QVControl::setPointingHandCursor(this);
    QPushButton::enterEvent(event);
}

void QVButton::leaveEvent(QEvent *event)
{
    // Unlike on entering, isAbnormal() is not asked, so the arrow comes back in that case too.
    if (QVControl::isKeyWindowHover(this))
        QVControl::setArrowCursor(this);
    QPushButton::leaveEvent(event);
}

void QVButton::mousePressEvent(QMouseEvent *event)
{
    // No highlight and no tracking: the release alone decides.
    event->accept();
}

void QVButton::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void QVButton::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Where the pointer is at the release does not matter.
    if (event->button() == Qt::LeftButton && !sendAction())
        emit clickRefused();
}
