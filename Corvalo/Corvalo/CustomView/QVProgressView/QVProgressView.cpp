/*
 * Paints a ring or a bar with two labels inside a child box, and runs the fill to new values with
 * an animation. Setters change two Shape records and updateLayerPath() rebuilds their paths; the
 * box reads both from its owner whenever it paints, so a change shows once the box is asked to
 * update. The fill has two values: strokeEnd in the progress shape is the settled one and
 * m_shownStrokeEnd the painted one. They differ only while an animation runs, and setStrokeEnd()
 * brings them together.
 */
#include "Corvalo/CustomView/QVProgressView/QVProgressView.h"

#include "Corvalo/CustomView/Common/QVControlSupport.h"
#include "Corvalo/CustomView/Common/QVFlippedGeometry.h"
#include "Foundation/NSString/NSString+WJCommon.h"
#include "UIKit/NSBezierPath/NSBezierPath+WJCommon.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QtMath>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace {

constexpr double BoxSideLimit = 150;
constexpr int AnimationMs = 2000;

// The stroke from the start of the path to the fraction end of its length.
QPainterPath strokedPart(const QPainterPath &path, double end)
{
    // Progress values are stored as given and limited only here, so 1.2 draws the full path and
    // -0.1 draws nothing.
    end = qBound(0.0, end, 1.0);
    if (end <= 0 || path.isEmpty())
        return {};
    if (end >= 1)
        return path;
    // A full path would take 240 segments: an end of 0.5 gives 120, and a tiny one such as 0.001
    // still gets 2.
    const int steps = qMax(2, int(end * 240));
    QPainterPath part(path.pointAtPercent(0));
    // On curves Qt's percent is not proportional to length, so each length is converted first;
    // otherwise the stroke would advance unevenly.
    for (int i = 1; i <= steps; ++i)
        part.lineTo(path.pointAtPercent(path.percentAtLength(path.length() * end * i / steps)));
    return part;
}

// The box: black at alpha 0.85, corner radius 10, clipping; it draws the two shapes.
class ProgressBoxView : public QWidget
{
public:
    // In initSubviews() the owner is also the parent, so Qt deletes the box along with it.
    ProgressBoxView(const QVProgressView *owner, QWidget *parent) : QWidget(parent), m_owner(owner) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), 10, 10);
        painter.setClipPath(box);
        painter.fillPath(box, QColor::fromRgbF(0, 0, 0, 0.85));
        // The track goes first so that the progress stroke lies on top. The progress takes the
        // shown end, not the one in its shape, which makes a running animation visible.
        drawShape(painter, m_owner->trackLayer(), m_owner->trackLayer().strokeEnd);
        drawShape(painter, m_owner->progressLayer(), m_owner->shownStrokeEnd());
    }

private:
    void drawShape(QPainter &painter, const QVProgressView::Shape &shape, double strokeEnd)
    {
        painter.save();
        // The y-up contents meet Qt's coordinates here.
        painter.setTransform(qvFlipTransform(height()), true);
        // Set after the flip, this moves in y-up units: a frame at y 30 puts the path's origin 30
        // above the box's bottom.
        painter.translate(shape.frame.topLeft());
        painter.fillPath(shape.path, shape.fillColor);
        QPen pen(shape.strokeColor, shape.lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.strokePath(strokedPart(shape.path, strokeEnd), pen);
        painter.restore();
    }

    const QVProgressView *m_owner;
};

QLabel *makeLabel(const QString &text, bool bold, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(16);
    font.setBold(bold);
    label->setFont(font);
    QPalette colours = label->palette();
    // Without a colour group this sets the colour for all groups, so the text stays white in an
    // inactive window too.
    colours.setColor(QPalette::WindowText, QVControl::hexColor(u"0xFFFFFF"_s));
    label->setPalette(colours);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

QVProgressView::QVProgressView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    // The size must be set first, since initSubviews() reads width() and height(). The widget is
    // not visible yet, so Qt holds the resize event back until the box exists.
    setGeometry(frame);
    initSubviews();
}

QVProgressView::QVProgressView(QWidget *parent) : QVProgressView(QRect(), parent) {}

void QVProgressView::initSubviews()
{
    m_trackTintColor = QVControl::hexColor(u"0x5d5d5d"_s);
    m_progressTintColor = Qt::white;
    m_fillColor = Qt::transparent;
    // These sizes, the track rectangle and the label frames are worked out once. A later resize
    // changes only the box.
    m_bw = qMin(double(width()), BoxSideLimit);
    m_bh = qMin(double(height()), BoxSideLimit);
    // In a box 150 high the track spans 30 to 100 above the bottom.
    m_trackRect = QRectF(0, 30, m_bw, m_bh - 80);

    m_backgroundView = new ProgressBoxView(this, this);
    m_backgroundView->setGeometry(QRectF((width() - m_bw) / 2, (height() - m_bh) / 2, m_bw, m_bh).toRect());

    // With the default widths of 5 the track is 4.5 wide and the progress stroke 5, so the
    // progress covers it on both sides.
    m_trackLayer.lineWidth = m_lineWidth - 0.5;
    m_trackLayer.strokeColor = m_trackTintColor;
    m_progressLayer.lineWidth = m_trackerWidth;
    m_progressLayer.fillColor = m_fillColor;
    m_progressLayer.strokeColor = m_progressTintColor;
    // A Shape starts with a full stroke; the progress has to start empty.
    m_progressLayer.strokeEnd = 0;

    m_progressTextFrame = QRectF(m_trackRect.x(), m_trackRect.y(), m_bw, m_bh / 2);
    m_progressText = makeLabel(u"0%"_s, true, m_backgroundView);
    m_messegTextFrame = QRectF(10, 10, m_bw - 20, 30);
    m_messegText = makeLabel(u"正在下载..."_s, false, m_backgroundView);
    placeLabels();
    updateLayerPath();
}

// Gives both shapes the same frame and path, so that only stroke end, width and colour tell them
// apart. The box must exist, because it is asked to repaint at the end.
void QVProgressView::updateLayerPath()
{
    const QRectF track = m_trackRect;
    if (m_progressViewStyle == 0) {
        m_trackLayer.frame = track;
        m_progressLayer.frame = track;
        // A track of 150 x 70 with line width 5 gives radius 32.5, and the stroke's outer edge
        // reaches 35. The centre is then (75, 65), and drawShape() adds the frame's corner (0,
        // 30), so the ring stands 95 above the box's bottom.
        const double radius = (qMin(track.width(), track.height()) - m_lineWidth) / 2;
        // The centre is the numeric value of the shape's position in the box, taken in the shape's
        // own coordinates.
        const QPointF centre = m_progressLayer.position();
        // The arc helper takes degrees. The end is one full turn from the start, 0 to 360 or 0 to
        // -360, so a stroke end of 0.25 is a quarter turn.
        const double startDegrees = qRadiansToDegrees(m_startAngle);
        const double endDegrees = startDegrees + (m_clockwise ? 360 : -360);
        const QPainterPath ring =
            WJ::wj_bezierPathWithArcCenter(centre, radius, startDegrees, endDegrees, m_clockwise);
        m_trackLayer.path = ring;
        m_progressLayer.path = ring;
    } else {
        // For a track 70 high and line width 5 the frame starts at y 32.5 and its centre is at 35.
        // The line's y of 35 counts from the frame's corner, so it is drawn 67.5 above the bottom.
        const QRectF bar(0, (track.height() - m_lineWidth) / 2, track.width(), m_lineWidth);
        m_trackLayer.frame = bar;
        m_progressLayer.frame = bar;
        const double y = m_progressLayer.position().y();
        QPainterPath line(QPointF(0, y));
        line.lineTo(m_bw, y);
        m_trackLayer.path = line;
        m_progressLayer.path = line;
    }
    m_backgroundView->update();
}

void QVProgressView::centreBox()
{
    // A view of 400 x 100 gets a box of 150 x 100 at x 125, y 0.
    const double bw = qMin(double(width()), BoxSideLimit);
    const double bh = qMin(double(height()), BoxSideLimit);
    m_backgroundView->setGeometry(QRectF((width() - bw) / 2, (height() - bh) / 2, bw, bh).toRect());
    placeLabels();
}

void QVProgressView::placeLabels()
{
    // The labels keep their y-up frames inside the box, whatever its height now.
    const double boxHeight = m_backgroundView->height();
    // In a box 150 high, the percentage frame at y 30 with height 75 lands at Qt's y 45.
    m_progressText->setGeometry(qvFlipped(m_progressTextFrame, boxHeight).toRect());
    m_messegText->setGeometry(qvFlipped(m_messegTextFrame, boxHeight).toRect());
}

void QVProgressView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    centreBox();
    updateLayerPath();
}

bool QVProgressView::event(QEvent *event)
{
    // Comes from setProgressViewStyle(), or from Qt when a child's layout needs change; rebuilding
    // the paths again does no harm to the stroke ends.
    if (event->type() == QEvent::LayoutRequest)
        updateLayerPath();
    return QWidget::event(event);
}

void QVProgressView::setProgressViewStyle(qint64 style)
{
    m_progressViewStyle = style;
    // The new style reaches the paths when the event loop delivers this event, not before the
    // setter returns. Qt deletes the event after delivery.
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

void QVProgressView::setTrackTintColor(const QColor &color)
{
    m_trackTintColor = color;
    m_trackLayer.strokeColor = color;
    m_backgroundView->update();
}

void QVProgressView::setProgressTintColor(const QColor &color)
{
    m_progressTintColor = color;
    m_progressLayer.strokeColor = color;
    m_backgroundView->update();
}

void QVProgressView::setProgressFullTintColor(const QColor &color)
{
    m_progressFullTintColor = color;
    // During an animation strokeEnd still holds the value from before it, so the colour then waits
    // for applyFullTint() at the end.
    if (m_progressLayer.strokeEnd >= 1) {
        setStrokeEnd(1);
        m_progressLayer.strokeColor = color;
    }
    m_backgroundView->update();
}

void QVProgressView::setFillColor(const QColor &color)
{
    m_fillColor = color;
    m_progressLayer.fillColor = color;
    m_backgroundView->update();
}

void QVProgressView::setLineWidth(double width)
{
    m_lineWidth = width;
    m_progressLayer.lineWidth = width;
    if (m_progressViewStyle != 0)
        updateLayerPath();
    m_backgroundView->update();
}

void QVProgressView::setTrackerWidth(double width)
{
    m_trackerWidth = width;
    m_trackLayer.lineWidth = width;
    if (m_progressViewStyle != 0)
        updateLayerPath();
    m_backgroundView->update();
}

void QVProgressView::setClockwise(bool clockwise)
{
    m_clockwise = clockwise;
    updateLayerPath();
}

void QVProgressView::setStartAngle(double radians)
{
    m_startAngle = radians;
    updateLayerPath();
}

void QVProgressView::setLable(const QString &text)
{
    // Stored even when empty, so lable() can return an empty text while the label still shows the
    // earlier message.
    m_lable = text;
    if (!WJ::wj_isEmpty(text))
        m_messegText->setText(text);
}

// Moves the settled and the shown end together, so that the next animation starts from the right
// place.
void QVProgressView::setStrokeEnd(double end)
{
    m_progressLayer.strokeEnd = end;
    m_shownStrokeEnd = end;
    m_backgroundView->update();
}

void QVProgressView::applyFullTint()
{
    // A default QColor is invalid, so without a full tint the normal progress colour stays.
    if (m_progressLayer.strokeEnd >= 1 && m_progressFullTintColor.isValid()) {
        setStrokeEnd(1);
        m_progressLayer.strokeColor = m_progressFullTintColor;
        m_backgroundView->update();
    }
}

void QVProgressView::setProgress(double progress, bool animated)
{
    // The text jumps to the target at once, even when the stroke is animated: 0.456 reads 46%.
    m_progressText->setText(QString::asprintf("%.0f%%", progress * 100));
    if (m_animation) {
        // A newer value replaces the running animation.
        m_animation->stop();
        m_animation->deleteLater();
        m_animation = nullptr;
    }
    if (!animated) {
        // The order matters: applyFullTint() tests the stroke end set here.
        setStrokeEnd(progress);
        applyFullTint();
        return;
    }
    auto *animation = new QVariantAnimation(this);
    m_animation = animation;
    // Starting from the shown value avoids a jump: a run stopped at 0.3 on its way to 0.5 goes on
    // from 0.3 to a new target of 0.8.
    animation->setStartValue(m_shownStrokeEnd);
    animation->setEndValue(progress);
    animation->setDuration(AnimationMs);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        // Only the shown end moves here. The shape's strokeEnd waits for the finish, so a target
        // of 1 takes the full tint when the stroke gets there.
        m_shownStrokeEnd = value.toDouble();
        m_backgroundView->update();
    });
    connect(animation, &QVariantAnimation::finished, this, [this, animation, progress] {
        // Only the current animation may settle the value; a replaced one would put back its older
        // target.
        if (m_animation != animation)
            return;
        m_animation = nullptr;
        animation->deleteLater();
        setStrokeEnd(progress);
        applyFullTint();
    });
    animation->start();
}
