/*
 * Steps through a decoded picture's frames with a single-shot timer that is restarted with each
 * frame's own delay. setPicture() resets all playback state, and frameChanged() tells the owner to
 * fetch currentImage() again.
 */
#include "Corvalo/CustomView/ImageLoader/QVPicturePlayer.h"

QVPicturePlayer::QVPicturePlayer(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &QVPicturePlayer::showNextFrame);
}

void QVPicturePlayer::setPicture(const QVDecodedPicture &picture)
{
    m_timer.stop();
    m_picture = picture;
    m_frame = 0;
    m_loopsPlayed = 0;
    if (m_picture.isAnimated())
        m_timer.start(m_picture.delays.value(0));
    emit frameChanged();
}

QImage QVPicturePlayer::currentImage() const
{
    // value() gives a null image when the picture has no frames.
    return m_picture.frames.value(m_frame);
}

void QVPicturePlayer::showNextFrame()
{
    if (m_frame + 1 == m_picture.frames.size()) {
        // The count is of repeats: 0 plays once, 2 plays three times, and a negative count never
        // stops. Returning without restarting the timer leaves the last frame showing.
        if (m_picture.loopCount >= 0 && m_loopsPlayed >= m_picture.loopCount)
            return;
        ++m_loopsPlayed;
        m_frame = 0;
    } else {
        ++m_frame;
    }
    m_timer.start(m_picture.delays.value(m_frame));
    emit frameChanged();
}
