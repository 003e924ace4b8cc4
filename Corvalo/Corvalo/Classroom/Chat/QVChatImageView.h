// The picture of a chat row: a chat image loaded through the image loader (with the copy and save
// menu of QVImageView), or a shared emoji animation; over the user's own picture while it uploads, a
// dimming mask with a ring that fills as the upload advances, or a failure mark when it failed.
// A chat image comes from any member: the image loader's view decodes it within the bounds and
// formats of outside pictures, off the main thread, and plays it when it is an animated GIF.
#pragma once

#include "Corvalo/CustomView/QVImageView/QVImageView.h"

#include <QPointer>

#include <QMovie>

// Main thread.
class QVChatImageView : public QVImageView
{
    Q_OBJECT

public:
    enum class Overlay { None, Uploading, Failed };

    explicit QVChatImageView(QWidget *parent = nullptr);

    // Shows the animation (shared, never owned); nullptr shows nothing.
    void setEmoji(QMovie *movie);
    QMovie *emoji() const { return m_emoji; }

    // Removes the picture, the animation and any overlay.
    void clearPicture();

    void setOverlay(Overlay overlay, double progress = 0);
    Overlay overlay() const { return m_overlay; }
    double progress() const { return m_progress; }

protected:
    void drawPicture(QPainter &painter) override;

private:
    QPointer<QMovie> m_emoji;
    QMetaObject::Connection m_frames;
    Overlay m_overlay = Overlay::None;
    double m_progress = 0;
};
