/*
 * Turns one message's lines and texts into a bitmap and paints that bitmap fitted into the widget.
 * drawLineAndTextWith stores the message and computes the fit, but renders only once a start size
 * is known; the first paintEvent learns it from the frame and queues another render. Resizes go
 * through the same queue. Coordinates follow the current scale, while line widths stay tied to the
 * start size.
 */
#include "QVDrawView.h"

#include "Corvalo/Messages/CmdDrawLine.h"
#include "Corvalo/Messages/PPTModel.h"
#include "UIKit/NSColor/NSColor+WJCommon.h"
#include "UIKit/NSView/NSView+WJCommon.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>

#include <cmath>

namespace {

double distance(const QPointF &a, const QPointF &b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// Not a number gives the low end.
double bounded(double value, double low, double high)
{
    return std::fmin(std::fmax(value, low), high);
}

// 1440 x 900 points: the screen area from which texts keep their size.
constexpr double fullTextArea = 1296000;

} // namespace

QVDrawView::QVDrawView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

// Appends one entry per segment to each list, so n points add n - 1 entries, and a caller that
// reuses its lists clears them first.
void QVDrawView::computeCatmullRomControlPoints(QList<QPointF> &points1, QList<QPointF> &points2,
                                                double alpha, const QList<QPointF> &points, qsizetype start,
                                                qsizetype length)
{
    if (length < 2)
        return;
    const qsizetype last = start + length - 2;
    for (qsizetype i = start; i <= last; ++i) {
        const QPointF p1 = points.at(i);
        const QPointF p2 = points.at(i + 1);
        // The first and last segments lack an outer neighbour, so their own end point stands in.
        // Its distance is then 0 and the control point below becomes the point itself instead of a
        // division by zero.
        const QPointF p0 = i == start ? p1 : points.at(i - 1);
        const QPointF p3 = i == last ? p2 : points.at(i + 2);
        const double d1 = distance(p0, p1);
        const double d2 = distance(p1, p2);
        const double d3 = distance(p2, p3);
        const double a1 = std::pow(d1, alpha);
        const double a2 = std::pow(d2, alpha);
        const double a3 = std::pow(d3, alpha);
        // For p0, p1 and p2 at x = 0, 1 and 5 with alpha 0.5, a1 is 1 and a2 is 2, so the control
        // x is (1 * 12 + 5 * 1 - 0 * 4) / 9, about 1.89.
        points1 << (d1 <= 1e-5
                        ? p1
                        : (p1 * (2 * a1 * a1 + 3 * a1 * a2 + a2 * a2) + p2 * (a1 * a1) - p0 * (a2 * a2)) /
                              (3 * a1 * (a1 + a2)));
        points2 << (d3 <= 1e-5
                        ? p2
                        : (p2 * (2 * a3 * a3 + 3 * a3 * a2 + a2 * a2) + p1 * (a3 * a3) - p3 * (a2 * a2)) /
                              (3 * a3 * (a3 + a2)));
    }
}

QVDrawView::Stroke QVDrawView::strokeOf(const CmdDrawLine &line, double ratio, double scale,
                                        const QSizeF &bitmap)
{
    const double w = bitmap.width();
    const double h = bitmap.height();
    Stroke stroke;
    // On a 640 x 360 bitmap the pen stops at about 2937 pixels and x is kept from -640 to 1280.
    stroke.width = bounded(line.lineWidth / ratio, 0, 4 * std::hypot(w, h));
    stroke.points.reserve(line.lineArray().size());
    for (const QPointF &point : line.lineArray())
        stroke.points << QPointF(bounded(point.x() * scale, -w, 2 * w),
                                 bounded(point.y() * scale, -h, 2 * h));
    return stroke;
}

QColor QVDrawView::lineColor(const QString &name)
{
    if (name == QStringLiteral("black"))
        return Qt::black;
    if (name == QStringLiteral("blue"))
        return Qt::blue;
    if (name == QStringLiteral("red"))
        return Qt::red;
    if (name == QStringLiteral("blackHighlight"))
        return WJ::wj_colorWithHexString(QStringLiteral("0xD3D3D3")).value_or(Qt::red);
    if (name == QStringLiteral("blueHighlight"))
        return WJ::wj_colorWithHexString(QStringLiteral("0x00BFFF")).value_or(Qt::red);
    if (name == QStringLiteral("redHighlight"))
        return WJ::wj_colorWithHexString(QStringLiteral("0xFA8072")).value_or(Qt::red);
    return Qt::red;
}

double QVDrawView::displayTextSize(double size, const QSizeF &display)
{
    // Equals size times the square root of the area's share: size 24 on 1280 x 800 gives 24 * 8 /
    // 9, about 21.3.
    return std::sqrt(std::min(display.width() * display.height(), fullTextArea) * size * size / fullTextArea);
}

QSizeF QVDrawView::startSize()
{
    // Before the first drawing pass the frame is still empty, so the result is too, and that holds
    // back rendering.
    if (m_startSize.width() <= 0)
        m_startSize = m_hasBitmapLayer ? m_bitmapFrame.size() : QSizeF();
    return m_startSize;
}

// The message is held weakly: once its owner has dropped it, this clears the overlay.
void QVDrawView::drawLineAndText()
{
    drawLineAndTextWith(model());
}

void QVDrawView::drawLineAndTextWith(const std::shared_ptr<PPTModel> &model, quint64)
{
    m_model = model;
    if (!model) {
        m_bitmap = QImage();
        update();
        return;
    }
    const MessageBody &body = *model->messageBody;
    m_imageSize = QSizeF(std::max(0.0, std::trunc(body.width)), std::max(0.0, std::trunc(body.height)));
    m_rect = WJ::RectWithAspectRatioInsideRect(m_imageSize, QRectF(rect()));
    m_scale = m_imageSize.width() >= m_imageSize.height() ? m_rect.width() / m_imageSize.width()
                                                          : m_rect.height() / m_imageSize.height();
    // The first render makes the bitmap layer; the drawing pass that places it learns the start size and
    // asks for the render that draws.
    m_hasBitmapLayer = true;
    // renderBitmap divides by the start size and by a ratio made from the image size, so neither
    // may be empty.
    if (!m_imageSize.isEmpty() && !startSize().isEmpty() && m_rect.toRect().isValid()) {
        m_bitmap = renderBitmap();
        ++m_renderCount;
    }
    update();
}

QImage QVDrawView::renderBitmap()
{
    const QSize bitmapSize(int(m_rect.width()), int(m_rect.height()));
    QImage image(bitmapSize, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);

    const QSizeF start = startSize();
    const double ratio = std::min(m_imageSize.width() / start.width(), m_imageSize.height() / start.height());
    // The reference stays valid because the caller of drawLineAndTextWith holds the message
    // through the whole render.
    const std::shared_ptr<CmdSet> &set = model()->messageBody->cmdSet();

    for (const std::shared_ptr<CmdDrawLine> &line : set->cmdDrawLineArray) {
        const Stroke stroke = strokeOf(*line, ratio, m_scale, image.size());
        painter.setPen(QPen(lineColor(line->color), stroke.width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        const QList<QPointF> &points = stroke.points;
        // first() below needs a point. A single point passes, but its path has no segment and
        // leaves no mark.
        if (points.isEmpty())
            continue;
        QList<QPointF> controls1, controls2;
        computeCatmullRomControlPoints(controls1, controls2, 0.5, points, 0, points.size());
        QPainterPath path(points.first());
        for (qsizetype i = 1; i < points.size(); ++i)
            path.cubicTo(controls1.at(i - 1), controls2.at(i - 1), points.at(i));
        painter.drawPath(path);
    }

    // The message's point is the text's top-left corner; texts are always red.
    painter.setPen(Qt::red);
    for (const std::shared_ptr<CmdDrawText> &text : set->cmdDrawTextArray) {
        const double size = displayTextSize(double(text->textFontSize) / ratio, m_dispalySize) *
                            m_rect.width() / start.width();
        // Written as a negation so that a size that is not a number is skipped too.
        if (!(size > 0))
            continue;
        QFont font = QGuiApplication::font();
        // Sizes are points of the platform the messages come from, where a point is a logical pixel.
        font.setPointSizeF(size * 72.0 / image.logicalDpiY());
        painter.setFont(font);
        painter.drawText(
            QRectF(text->pointX * m_scale, text->pointY * m_scale, image.width(), image.height()),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text->text);
    }
    return image;
}

void QVDrawView::paintEvent(QPaintEvent *)
{
    if (!m_hasBitmapLayer)
        return;
    // Computed again at each pass, so after a resize the old bitmap is stretched to the new frame
    // until the queued render replaces it.
    m_bitmapFrame = WJ::RectWithAspectRatioInsideRect(m_imageSize, QRectF(rect()));
    if (m_startSize.width() <= 0 && !m_bitmapFrame.isEmpty()) {
        m_startSize = m_bitmapFrame.size();
        if (QScreen *screen = QGuiApplication::primaryScreen())
            m_dispalySize = screen->size();
        scheduleRender();
    }
    if (m_bitmap.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(m_bitmapFrame, m_bitmap);
}

void QVDrawView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (model())
        scheduleRender();
}

// Joins requests made before the event loop runs again into one render. The flag is cleared before
// drawing, so a later request can queue anew, and the timer's context object drops the call if the
// view is destroyed first.
void QVDrawView::scheduleRender()
{
    if (m_renderScheduled)
        return;
    m_renderScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_renderScheduled = false;
        drawLineAndText();
    });
}
