/*
 * Chooses a button's picture by name from a state number and from the available, ban and mute
 * flags. setState() records the number, a matching name and the picture, and the flag setters
 * either call it or put an override picture in its place; m_state is what they go back to once an
 * override ends. Hover events pass through the base class first and then to the delegate.
 */
#include "Corvalo/CustomView/QVAudioButton/QVAudioButton.h"

#include "Corvalo/CustomView/Common/QVControlSupport.h"

using namespace Qt::StringLiterals;

QVAudioButton::QVAudioButton(QWidget *parent) : QVPictureButton(parent) {}

void QVAudioButton::awakeFromUi()
{
    // While the button is not yet available this shows the not-available picture, when named.
    setState(isChecked() ? 1 : 0);
    const bool enabledInUi = isEnabled();
    // The widget stays enabled so that it goes on receiving mouse events; the flag from the
    // interface file moves to m_idEnabled, which isActionAllowed() checks.
    QWidget::setEnabled(true);
    m_idEnabled = enabledInUi;
}

QString QVAudioButton::onImageName() const
{
    return m_isAvailable ? m_onImageName : m_noAvailableImageName;
}

QString QVAudioButton::offImageName() const
{
    return m_isAvailable ? m_offImageName : m_noAvailableImageName;
}

QString QVAudioButton::mixedImageName() const
{
    return m_isAvailable ? m_mixedImageName : m_noAvailableImageName;
}

void QVAudioButton::showImageNamed(const QString &name)
{
    // An empty name keeps both the picture and the recorded name as they were.
    if (name.isEmpty())
        return;
    m_shownImageName = name;
    showImage(QVControl::imageNamed(name));
}

void QVAudioButton::setState(qint64 state)
{
    // Stored for any value: setState(5) changes only m_state, and state() still answers from the
    // last known name.
    m_state = state;
    switch (state) {
    case 1:
        m_stateString = u"On"_s;
        showImageNamed(onImageName());
        break;
    case 0:
        m_stateString = u"Off"_s;
        showImageNamed(offImageName());
        break;
    case -1:
        m_stateString = u"Mixed"_s;
        showImageNamed(mixedImageName());
        break;
    default:
        break;
    }
}

qint64 QVAudioButton::state() const
{
    if (m_stateString == u"On"_s)
        return 1;
    if (m_stateString == u"Mixed"_s)
        return -1;
    return 0;
}

void QVAudioButton::setIsAvailable(bool available)
{
    if (available == m_isAvailable)
        return;
    m_isAvailable = available;
    // A setState(1) made while unavailable was remembered, so the On picture appears here.
    if (available)
        setState(m_state);
    else
        showImageNamed(m_noAvailableImageName);
}

void QVAudioButton::setIsBan(bool ban)
{
    if (ban == m_isBan)
        return;
    m_isBan = ban;
    if (ban)
        showImageNamed(m_banImageName);
    else
        setState(m_state);
}

void QVAudioButton::setIsMute(bool mute)
{
    if (mute == m_isMute)
        return;
    m_isMute = mute;
    // Unmuting gives On (1), even if the state was Off (0) before muting.
    setState(mute ? -1 : 1);
}

void QVAudioButton::setButtonEnabled(bool enabled)
{
    if (enabled)
        QWidget::setEnabled(true);
    setIdEnabled(enabled);
}

bool QVAudioButton::isActionAllowed() const
{
    return m_idEnabled && m_isAvailable && !m_isBan;
}

void QVAudioButton::enterEvent(QEnterEvent *event)
{
    QVPictureButton::enterEvent(event);
    if (!QVControl::isKeyWindowHover(this) || QVControl::isAbnormal())
        return;
    if (auto *listener = m_delegate.get())
        listener->audioEntered(this);
}

void QVAudioButton::leaveEvent(QEvent *event)
{
    QVPictureButton::leaveEvent(event);
    if (!QVControl::isKeyWindowHover(this) || QVControl::isAbnormal())
        return;
    if (auto *listener = m_delegate.get())
        listener->audioExited(this);
}
