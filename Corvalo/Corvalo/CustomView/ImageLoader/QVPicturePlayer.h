// Shows a decoded picture: a still picture as it is, an animation frame by frame with the frames'
// delays, as often as its loop count says, then resting on its last frame.
#pragma once

#include "Corvalo/CustomView/ImageLoader/QVPictureDecoder.h"

#include <QObject>
#include <QTimer>

// Main thread.
class QVPicturePlayer : public QObject
{
    Q_OBJECT

public:
    explicit QVPicturePlayer(QObject *parent = nullptr);

    // Shows the picture's first frame and plays the rest when it has more.
    void setPicture(const QVDecodedPicture &picture);
    QImage currentImage() const;
    bool isAnimating() const { return m_timer.isActive(); }

signals:
    void frameChanged();

private:
    void showNextFrame();

    QVDecodedPicture m_picture;
    qsizetype m_frame = 0;
    int m_loopsPlayed = 0;
    QTimer m_timer;
};
