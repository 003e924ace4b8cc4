// A widget that paints the frames of its video sink; a plain widget, so controls can be drawn over it.
#pragma once

#include <QVideoFrame>
#include <QVideoSink>
#include <QWidget>

namespace LocalMedia {

enum class ScaleMode {
    Crop, // fill the view, cutting the overflow
    Fit,  // whole picture, bars where the aspect differs
    Stretch,
};

// Main thread.
class VideoRenderView : public QWidget
{
    Q_OBJECT
public:
    explicit VideoRenderView(QWidget *parent = nullptr);

    QVideoSink *videoSink() { return &m_sink; }
    void setScaleMode(ScaleMode mode);
    ScaleMode scaleMode() const { return m_scaleMode; }
    void setMirrored(bool mirrored);
    bool isMirrored() const { return m_mirrored; }

    bool hasFrame() const { return m_frame.isValid(); }
    int framesReceived() const { return m_framesReceived; }
    // The last frame as an image, for tests and snapshots.
    QImage frameImage() const;

    // Paints the current frame into the given rectangle of any painter.
    void paintFrame(QPainter &painter, const QRect &target) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void takeFrame(const QVideoFrame &frame);

    QVideoSink m_sink;
    QVideoFrame m_frame;
    ScaleMode m_scaleMode = ScaleMode::Crop;
    bool m_mirrored = false;
    int m_framesReceived = 0;
};

// Where a picture of the given size lands in the target under a scale mode.
QRectF placeFrame(QSizeF frame, const QRectF &target, ScaleMode mode);

} // namespace LocalMedia
