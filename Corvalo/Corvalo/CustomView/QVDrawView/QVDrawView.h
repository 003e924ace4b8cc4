// The whiteboard overlay: the teacher's lines and texts of one whiteboard message, drawn over a courseware
// page into one bitmap.
#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QWidget>

#include <memory>

class CmdDrawLine;
class PPTModel;

// Main thread.
class QVDrawViewDelegate
{
public:
    // The whiteboard functions a courseware page asks for.
    static constexpr quint64 kCloseDrawBoard = 107;
    static constexpr quint64 kSwitchToFreeMode = 108;

    virtual ~QVDrawViewDelegate() = default;
    virtual void drawViewFunctionClick(quint64 function) = 0;
};

// Main thread. Renders when the message changes, when the view is resized and once when the start size
// is first known; never while nothing changed.
class QVDrawView : public QWidget
{
    Q_OBJECT
public:
    explicit QVDrawView(QWidget *parent = nullptr);

    // Renders the message (held weakly; its owner keeps it), or clears the overlay for none.
    void drawLineAndTextWith(const std::shared_ptr<PPTModel> &model, quint64 DPI = 0);
    // Renders the current model again.
    void drawLineAndText();

    std::shared_ptr<PPTModel> model() const { return m_model.lock(); }
    QVDrawViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVDrawViewDelegate *delegate) { m_delegate = delegate; }

    // The message body's size, each side cut to a whole non-negative number.
    QSizeF imageSize() const { return m_imageSize; }
    // The fitted rectangle of the page inside the view, top-left origin.
    QRectF fittedRect() const { return m_rect; }
    double scale() const { return m_scale; }
    // The bitmap's frame when it was first placed; filled from the current frame while still empty.
    QSizeF startSize();
    void setStartSize(const QSizeF &size) { m_startSize = size; }
    QSizeF dispalySize() const { return m_dispalySize; }
    void setDispalySize(const QSizeF &size) { m_dispalySize = size; }

    // The overlay's bitmap and where it sits; null before the first render that produced an image.
    bool hasBitmapLayer() const { return m_hasBitmapLayer; }
    QImage bitmap() const { return m_bitmap; }
    QRectF bitmapFrame() const { return m_bitmapFrame; }
    // Renders done so far.
    quint64 renderCount() const { return m_renderCount; }

    // Appends the Bezier control points of a centripetal Catmull-Rom spline through points
    // [start, start + length) to the two lists.
    static void computeCatmullRomControlPoints(QList<QPointF> &points1, QList<QPointF> &points2, double alpha,
                                               const QList<QPointF> &points, qsizetype start,
                                               qsizetype length);
    // A line as the bitmap strokes it: its width divided by ratio, its points multiplied by scale, in
    // bitmap pixels. The numbers come from any member, so both are bounded to what a bitmap of that
    // size can show: points to one bitmap side around it (lines on the page stay as they are), the pen
    // to twice the farthest such a point can be from any pixel, which covers as much of the bitmap as
    // any wider pen and costs the stroker no more. A value that is not a number takes its low bound.
    struct Stroke
    {
        double width = 0;
        QList<QPointF> points;
    };
    static Stroke strokeOf(const CmdDrawLine &line, double ratio, double scale, const QSizeF &bitmap);
    // The stroke colour of a line's colour name; any unknown name is red.
    static QColor lineColor(const QString &name);
    // The text size on a display: shrinks with the square root of the area below 1440 x 900 points.
    static double displayTextSize(double size, const QSizeF &display);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void scheduleRender();
    QImage renderBitmap();

    std::weak_ptr<PPTModel> m_model;
    QVDrawViewDelegate *m_delegate = nullptr;
    QSizeF m_imageSize;
    QRectF m_rect;
    double m_scale = 0;
    QSizeF m_startSize;
    QSizeF m_dispalySize;
    bool m_hasBitmapLayer = false;
    QImage m_bitmap;
    QRectF m_bitmapFrame;
    bool m_renderScheduled = false;
    quint64 m_renderCount = 0;
};
