// The download progress of a courseware package: a dark rounded box of at most 150 x 150 in the
// middle, a ring (or, in the bar style, a line) that fills as the download advances, the percentage
// and a message line.
//
// The box's contents are laid out in y-up coordinates (origin at the box's bottom-left) and turned
// into Qt's at one place, the box's drawing and placing of its labels.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QRectF>
#include <QWidget>

class QLabel;
class QVariantAnimation;

// Main thread.
class QVProgressView : public QWidget
{
    Q_OBJECT

public:
    // A shape layer: frame in the box's y-up coordinates, path in its own y-up coordinates.
    struct Shape
    {
        QRectF frame;
        QPainterPath path;
        QColor strokeColor;
        QColor fillColor = Qt::transparent;
        double lineWidth = 0;
        double strokeEnd = 1;
        QPointF position() const { return frame.center(); }
    };

    // Made with a frame, the box and the labels take its size; made without, they start empty.
    explicit QVProgressView(const QRect &frame, QWidget *parent = nullptr);
    explicit QVProgressView(QWidget *parent = nullptr);

    // 0 ring, any other value bar; used by the next layout pass.
    qint64 progressViewStyle() const { return m_progressViewStyle; }
    void setProgressViewStyle(qint64 style);

    QColor trackTintColor() const { return m_trackTintColor; }
    void setTrackTintColor(const QColor &color);
    QColor progressTintColor() const { return m_progressTintColor; }
    void setProgressTintColor(const QColor &color);
    QColor progressFullTintColor() const { return m_progressFullTintColor; }
    void setProgressFullTintColor(const QColor &color);
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &color);
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width);
    double trackerWidth() const { return m_trackerWidth; }
    void setTrackerWidth(double width);
    bool clockwise() const { return m_clockwise; }
    void setClockwise(bool clockwise);
    double startAngle() const { return m_startAngle; }
    void setStartAngle(double radians);

    QString lable() const { return m_lable; }
    // An empty text leaves the message as it is.
    void setLable(const QString &text);

    // Kept only.
    QColor labelbackgroundColor() const { return m_labelbackgroundColor; }
    void setLabelbackgroundColor(const QColor &color) { m_labelbackgroundColor = color; }
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color) { m_textColor = color; }
    QFont textFont() const { return m_textFont; }
    void setTextFont(const QFont &font) { m_textFont = font; }

    void setProgress(double progress, bool animated);
    void setProgress(double progress) { setProgress(progress, false); }

    // Lays the track and progress shapes out again.
    void updateLayerPath();

    double bw() const { return m_bw; }
    double bh() const { return m_bh; }
    QRectF trackRect() const { return m_trackRect; }
    QWidget *backgroundView() const { return m_backgroundView; }
    const Shape &trackLayer() const { return m_trackLayer; }
    const Shape &progressLayer() const { return m_progressLayer; }
    QLabel *progressText() const { return m_progressText; }
    QLabel *messegText() const { return m_messegText; }
    // The stroke end on show, which runs ahead of progressLayer() while an animation plays.
    double shownStrokeEnd() const { return m_shownStrokeEnd; }
    // Frames of the labels in the box's y-up coordinates.
    QRectF progressTextFrame() const { return m_progressTextFrame; }
    QRectF messegTextFrame() const { return m_messegTextFrame; }

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void initSubviews();
    void centreBox();
    void placeLabels();
    void setStrokeEnd(double end);
    void applyFullTint();

    qint64 m_progressViewStyle = 0;
    QColor m_trackTintColor, m_progressTintColor, m_progressFullTintColor, m_fillColor;
    double m_lineWidth = 5;
    double m_trackerWidth = 5;
    bool m_clockwise = true;
    double m_startAngle = 0;
    QString m_lable;
    QColor m_labelbackgroundColor, m_textColor;
    QFont m_textFont;

    double m_bw = 0;
    double m_bh = 0;
    QRectF m_trackRect;
    QWidget *m_backgroundView = nullptr;
    Shape m_trackLayer, m_progressLayer;
    double m_shownStrokeEnd = 0;
    QLabel *m_progressText = nullptr;
    QLabel *m_messegText = nullptr;
    QRectF m_progressTextFrame, m_messegTextFrame;
    QVariantAnimation *m_animation = nullptr;
};
