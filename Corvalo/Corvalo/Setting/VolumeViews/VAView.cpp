/*
 * Draws the wedge slider and turns pointer positions into a volume. shapes() derives the geometry
 * from the widget's size and the volume, and paintEvent flips and fills it. Pointer input runs the
 * other way through setFromPointer, using the track length that shapes() left in m_w. Only pointer
 * input tells the delegate; setVolume just stores and repaints.
 */
#include "Corvalo/Setting/VolumeViews/VAView.h"

#include "Corvalo/CustomView/Common/QVControlSupport.h"
#include "Corvalo/CustomView/Common/QVFlippedGeometry.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Inset, gap and box together take 78 of the width: a view 278 wide has a track of 200, from x 8
// to x 208.
constexpr double kInset = 8;
constexpr double kBoxWidth = 54;
constexpr double kBoxGap = 16;
constexpr double kTrackBottom = 6;

QColor hex(const char16_t *text)
{
    return QVControl::hexColor(QString::fromUtf16(text));
}

} // namespace

VAView::VAView(QWidget *parent) : QWidget(parent) {}

void VAView::awakeFromNib()
{
    m_volumeBox = QRectF(QWidget::width() - kBoxWidth, 2, kBoxWidth, 22);
    update();
}

void VAView::setVolume(quint64 volume)
{
    // Values above 100 are stored as 100, so 150 changes nothing when 100 is already shown.
    if (volume == m_volume || (volume >= 100 && m_volume == 100))
        return;
    m_volume = std::min<quint64>(volume, 100);
    update();
}

QPointF VAView::centerPointWithPoint1(QPointF p1, QPointF p2, QPointF p3, QPointF p4)
{
    const double d = (p1.x() - p2.x()) * (p3.y() - p4.y()) - (p1.y() - p2.y()) * (p3.x() - p4.x());
    // Parallel lines have no single crossing point; returning the first point avoids a division by
    // zero.
    if (d == 0)
        return p1;
    const double a = p1.x() * p2.y() - p1.y() * p2.x();
    const double b = p3.x() * p4.y() - p3.y() * p4.x();
    return {(a * (p3.x() - p4.x()) - (p1.x() - p2.x()) * b) / d,
            (a * (p3.y() - p4.y()) - (p1.y() - p2.y()) * b) / d};
}

// Example with width 278, height 52 and volume 25: the track is 200 long, valueX is 25 * 200 / 100
// + 8 = 58, and the slope from (8, 6) to (208, 46) is cut there at the knee (58, 16).
VAView::Shapes VAView::shapes()
{
    const double h = QWidget::height();
    m_w = QWidget::width() - kBoxWidth - kBoxGap - kInset;
    const double left = kInset, right = kInset + m_w, bottom = kTrackBottom, top = h - kTrackBottom;
    Shapes s;
    s.valueX = double(m_volume) * m_w / 100 + kInset;
    const double vx = s.valueX;
    s.knee = centerPointWithPoint1({left, bottom}, {right, top}, {vx, bottom}, {vx, top});

    // The part below the slope up to the value. At volume 0 the knee falls on the left corner and
    // nothing is filled.
    s.leftVolume.moveTo(left, bottom);
    s.leftVolume.lineTo(vx, bottom);
    s.leftVolume.lineTo(s.knee);
    s.leftVolume.closeSubpath();

    s.rightVolume.moveTo(s.knee);
    s.rightVolume.lineTo(vx, bottom);
    s.rightVolume.lineTo(right, bottom);
    s.rightVolume.lineTo(right, top);
    s.rightVolume.closeSubpath();

    // The outlines stay open.
    s.leftLine.moveTo(left, top);
    s.leftLine.lineTo(left, bottom);
    s.leftLine.lineTo(vx, bottom);

    s.rightLine.moveTo(vx, bottom);
    s.rightLine.lineTo(right, bottom);
    s.rightLine.lineTo(right, top);

    s.iconLayer.moveTo(vx, top);
    // Ends at the top of the knob: its centre is at 6 and its radius is 4.
    s.iconLayer.lineTo(vx, 10);
    s.iconLayer.addEllipse(QPointF(vx, bottom), 4, 4);
    return s;
}

void VAView::paintEvent(QPaintEvent *)
{
    const Shapes s = shapes();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    painter.save();
    painter.setTransform(qvFlipTransform(QWidget::height()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(hex(u"0xb9f096"));
    painter.drawPath(s.leftVolume);
    painter.setBrush(hex(u"0xEDF0F5"));
    painter.drawPath(s.rightVolume);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(hex(u"0x8acb24"), 2));
    painter.drawPath(s.leftLine);
    painter.setPen(QPen(hex(u"0xd2d7e1"), 2));
    painter.drawPath(s.rightLine);
    painter.setBrush(hex(u"0xFFFFFF"));
    painter.setPen(QPen(hex(u"0x8acb24"), 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(s.iconLayer);
    painter.restore();

    // The box is flipped as a rectangle after the painter's transform is restored, because text
    // drawn under the flip would come out mirrored.
    const QRectF box = qvFlipped(m_volumeBox, QWidget::height());
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(hex(u"0xd2d7e1"), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
    QFont font = painter.font();
    font.setPixelSize(16);
    painter.setFont(font);
    painter.drawText(box, Qt::AlignCenter, QString::number(m_volume));
}

void VAView::setFromPointer(double x)
{
    // Before the first drawing the track length is still 0, so it is computed here.
    if (m_w <= 0)
        shapes();
    // With a track of 200, x 108 gives 50. Positions left of the track count as 0, which keeps a
    // negative number out of the unsigned cast; a view too narrow for a track also gives 0.
    const double value = m_w > 0 ? std::trunc(std::max(x - kInset, 0.0) / m_w * 100) : 0;
    setVolume(quint64(value));
    // Passes on the stored volume rather than the raw value, so a drag beyond the right end
    // reports 100.
    if (VAViewDelegate *listener = delegate())
        listener->changeVolume(m_volume);
}

void VAView::mousePressEvent(QMouseEvent *event)
{
    setFromPointer(event->position().x());
}

void VAView::mouseMoveEvent(QMouseEvent *event)
{
    // A move event names no button of its own, so the held buttons are tested.
    if (event->buttons() & Qt::LeftButton)
        setFromPointer(event->position().x());
}
