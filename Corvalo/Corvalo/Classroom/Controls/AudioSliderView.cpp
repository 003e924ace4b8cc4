/*
 * Keeps no volume of its own for the speaker and microphone: refresh() reads the stored one,
 * limits it to 0..100 and places the fill, knob and bubble for painting. Presses, drags and the
 * wheel all end in setValue(), which tells the delegate and then refreshes. The delegate must
 * therefore have stored the volume before its callback returns, or the slider goes back to the old
 * value. Mouse positions are turned y-up before any hit test.
 */
#include "AudioSliderView.h"

#include "Corvalo/CustomView/Common/QVControlSupport.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QColor kBlue(0x1e, 0x93, 0xfa);
// In y-up coordinates, so it is the column's foot. It shares the edge y 26 with the track, and the
// press handler tests it first.
const QRectF kMuteArea(0, 0, 28, 26);

// The bubble's outline in its own y-up frame (32 x 18): a rounded box with a diamond on the left
// pointing at the knob. It is symmetric about y 9, so it reads the same y-down.
QPainterPath bubblePath()
{
    QPainterPath path;
    path.addRoundedRect(QRectF(4, 0, 28, 18), 2, 2);
    QPainterPath diamond;
    diamond.moveTo(6.7, 13.24);
    diamond.lineTo(9.51, 10.41);
    diamond.lineTo(9.51, 7.59);
    diamond.lineTo(6.7, 4.76);
    diamond.lineTo(3.88, 4.76);
    diamond.lineTo(1.06, 7.59);
    diamond.lineTo(1.06, 10.41);
    diamond.lineTo(3.88, 13.24);
    diamond.closeSubpath();
    // United into one outline, because the box and the diamond overlap and the default odd-even
    // fill could leave the overlap empty.
    return path.united(diamond);
}

} // namespace

AudioSliderView::AudioSliderView(QVApp &app, const QRect &frame, QWidget *parent)
    : QWidget(parent), m_app(app)
{
    setGeometry(frame);
    // Without tracking, moves arrive only while a button is held, and hovering would never set
    // m_inColumn.
    setMouseTracking(true);
    refresh();
}

void AudioSliderView::setType(qint64 type)
{
    m_type = type;
    refresh();
}

// A rectangle's y is its bottom edge here and its top edge in the widget, so its height is
// subtracted too: in a view 240 high, y 126 with height 8 becomes 240 - 126 - 8 = 106.
QRectF AudioSliderView::up(const QRectF &rect) const
{
    return QRectF(rect.x(), height() - rect.y() - rect.height(), rect.width(), rect.height());
}

QPointF AudioSliderView::upPoint(const QPointF &widgetPoint) const
{
    return QPointF(widgetPoint.x(), height() - widgetPoint.y());
}

// At height 240 and volume 50, travel is 200 and top is 100. The knob spans 126..134 and the
// bubble 121..139, so both centre on 130, where the fill (104 long, starting at 26) also ends. Any
// type other than 0 and 1 keeps the value it has.
void AudioSliderView::refresh()
{
    qint64 stored = m_type == 0   ? m_app.playoutVolume()
                    : m_type == 1 ? m_app.recordingVolume()
                                  : qint64(m_value);
    if (stored > 99)
        stored = 100;
    // Negative values become 0 before the cast, which would otherwise wrap them to huge numbers.
    m_value = quint64(std::max<qint64>(stored, 0));
    const qreal travel = height() - 40;
    const qreal top = m_value * travel / 100;
    m_fillUp = QRectF(0, 0, 8, top + 4);
    m_knobUp = QRectF(7, top + 26, 14, 8);
    m_bubbleUp = QRectF(24, top + 21, 32, 18);
    update();
}

// Going from 0 to 30 calls changeMute(false) and then reports 30; going from 30 to 0 calls
// changeMute(true) and then reports 0. An unchanged value, or one above 100 when already at 100,
// makes no calls.
void AudioSliderView::setValue(quint64 value)
{
    const quint64 current = m_value;
    if (value == current || (value >= 100 && current == 100))
        return;
    if (value == 0 && current != 0) {
        if (delegate())
            delegate()->changeMute(true, m_type);
    } else if (value != 0 && current == 0) {
        if (delegate())
            delegate()->changeMute(false, m_type);
    }
    // Set before the callback, so a delegate that asks for value() gets the new one.
    m_value = value;
    if (delegate())
        delegate()->callbackFromSuperview(this, qint64(value));
    // The delegate stored the volume in QVApp; draw from there.
    refresh();
}

void AudioSliderView::removeFromSuperview()
{
    if (m_removed)
        return;
    // Set before hide(), so a leave event caused by hiding cannot start a second removal. The
    // deferred delete keeps the object valid for the delegate call and for the event handler that
    // is still running.
    m_removed = true;
    hide();
    deleteLater();
    if (delegate())
        delegate()->sliderRemoveFromSuperview(this);
}

// Covers the full width, so a press or drag beside the column at bubble height also sets the
// volume.
bool AudioSliderView::inTrack(const QPointF &upPos) const
{
    return QRectF(0, 26, width(), height() - 26).contains(upPos);
}

// Measures against the painted track, 32 less than the height. At height 240, y 130 gives 104 /
// 208 = 50; the few pixels above the track would give over 100 and are capped.
void AudioSliderView::setFromTrack(const QPointF &upPos)
{
    const qreal fraction = std::max<qreal>(upPos.y() - 26, 0) / (height() - 32) * 100;
    setValue(quint64(std::min<qreal>(std::floor(fraction), 100)));
}

void AudioSliderView::mousePressEvent(QMouseEvent *event)
{
    const QPointF pos = upPoint(event->position());
    if (kMuteArea.contains(pos)) {
        if (delegate() && m_type == 0)
            delegate()->speakerAction();
        else if (delegate() && m_type == 1)
            delegate()->microphoneAction();
        // The action may have changed the stored volume, which decides the picture and the knob's
        // place.
        refresh();
        return;
    }
    if (inTrack(pos)) {
        setFromTrack(pos);
        return;
    }
    // What is left is the strip beside the mute area, under the bubble's range; a press there
    // closes the slider.
    removeFromSuperview();
}

void AudioSliderView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF pos = upPoint(event->position());
    const bool inColumn = QRectF(0, 0, 28, height()).contains(pos);
    if (event->buttons() & Qt::LeftButton) {
        m_isDragged = true;
        if (inTrack(pos))
            setFromTrack(pos);
    }
    // The column is the tracked area; the rest of the view is only the bubble.
    if (m_inColumn && !inColumn)
        columnExited();
    // Updated after the comparison, so an exit is seen once, on the move that crosses the edge.
    m_inColumn = inColumn;
}

// Exits are ignored during a drag, so a drag that ends outside the view is closed here.
void AudioSliderView::mouseReleaseEvent(QMouseEvent *event)
{
    m_isDragged = false;
    if (!rect().contains(event->position().toPoint()))
        removeFromSuperview();
}

// A fast pointer can leave the view without a move event outside the column, so the exit is caught
// here as well.
void AudioSliderView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (m_inColumn)
        columnExited();
    m_inColumn = false;
}

void AudioSliderView::columnExited()
{
    // Hover areas report only while the window is active.
    if (!isActiveWindow() || m_isDragged)
        return;
    removeFromSuperview();
}

// A positive delta lowers the volume in both modes. From 50, a wheel notch gives 48 or 52 whatever
// its size, while a gesture of 7 pixels gives 43.
void AudioSliderView::wheelEvent(QWheelEvent *event)
{
    const bool gesture = event->phase() != Qt::NoScrollPhase;
    const qreal delta = gesture ? event->pixelDelta().y() : event->angleDelta().y();
    if (delta == 0)
        return;
    qreal next = m_value;
    if (gesture)
        next -= delta;
    else
        next += delta > 0 ? -2 : 2;
    // Clamped while still signed: 1 - 2 becomes 0 instead of wrapping in the unsigned cast.
    setValue(quint64(std::floor(std::clamp<qreal>(next, 0, 100))));
}

void AudioSliderView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF column = up(QRectF(0, 0, 28, height()));
    painter.fillRect(column, Qt::white);
    painter.setPen(QPen(QColor(0xD4, 0xD7, 0xDF), 1));
    // The half-pixel inset centres the one-pixel line on whole pixels and keeps it inside the
    // column.
    painter.drawRect(column.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.fillRect(up(QRectF(10, 26, 8, height() - 32)), QColor(0xC8, 0xC9, 0xCA));
    painter.fillRect(fillRect(), kBlue);
    // The mute area lies over the button and shows the button's own picture, muted at 0.
    const QString sign = m_type == 1 ? (m_value == 0 ? u"麦克风_静音"_s : u"麦克风_开"_s)
                                     : (m_value == 0 ? u"扬声器_静音"_s : u"扬声器_开"_s);
    painter.drawPixmap(up(QRectF(4, 3, 20, 20)).toRect(), QVControl::imageNamed(sign));

    const QRectF knob = knobRect();
    painter.setPen(QPen(kBlue, 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(knob.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);

    const QRectF bubble = bubbleRect();
    painter.save();
    // From here the path and the text use the bubble's own 32 x 18 frame; restore() ends that.
    painter.translate(bubble.topLeft());
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBlue);
    painter.drawPath(bubblePath());
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(4, 2, 28, 14), Qt::AlignCenter, QString::number(m_value));
    painter.restore();
}
