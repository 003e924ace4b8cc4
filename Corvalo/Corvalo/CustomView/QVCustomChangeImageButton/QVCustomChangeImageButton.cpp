/*
 * Chooses which stored picture the button shows. setState and leaving pick the plain one, entering
 * picks the hover one, and both mouse handlers first ask hoverReports, so without a hover area,
 * while disabled or when the window check fails they change no picture and call no delegate.
 */
#include "Corvalo/CustomView/QVCustomChangeImageButton/QVCustomChangeImageButton.h"

#include "Corvalo/CustomView/Common/QVControlSupport.h"

QVCustomChangeImageButton::QVCustomChangeImageButton(QWidget *parent) : QVPictureButton(parent) {}

void QVCustomChangeImageButton::awakeFromUi()
{
    m_hasArea = true;
    showImage(plainImage());
}

void QVCustomChangeImageButton::codeAddArea()
{
    m_hasArea = true;
}

void QVCustomChangeImageButton::setState(qint64 state)
{
    m_state = state;
    showImage(plainImage());
}

bool QVCustomChangeImageButton::hoverReports() const
{
    return m_hasArea && isEnabled() && QVControl::isKeyWindowHover(this);
}

void QVCustomChangeImageButton::enterEvent(QEnterEvent *event)
{
    QVPictureButton::enterEvent(event);
    if (!hoverReports())
        return;
    // An unset hover picture falls back to the plain one, so the button never goes blank for lack
    // of it.
    const QPixmap hover = m_state == 1 ? m_onHoverImage : m_offHoverImage;
    showImage(hover.isNull() ? plainImage() : hover);
    QVControl::queuePointingHandCursor(this);
    if (auto *listener = m_delegate.get())
        listener->customChangeImageButtonEntered(this);
}

void QVCustomChangeImageButton::leaveEvent(QEvent *event)
{
    QVPictureButton::leaveEvent(event);
    if (!hoverReports())
        return;
    showImage(plainImage());
    QVControl::queueArrowCursor(this);
    if (auto *listener = m_delegate.get())
        listener->customChangeImageButtonExited(this);
}
