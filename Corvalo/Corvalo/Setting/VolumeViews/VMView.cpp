/*
 * Shows a level as a row of strips. awakeFromNib lays them out once for the current width,
 * setVolume stores the level and asks for a repaint, and paintEvent recolours the strips before
 * filling them.
 */
#include "Corvalo/Setting/VolumeViews/VMView.h"

#include "Corvalo/CustomView/Common/QVControlSupport.h"
#include "Corvalo/CustomView/Common/QVFlippedGeometry.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr double kStripPitch = 12;
constexpr double kStripWidth = 6;

QColor unlitColor()
{
    return QVControl::hexColor(u"0xedf0f5"_s);
}
QColor litColor()
{
    return QVControl::hexColor(u"0x8acb24ff"_s);
}

} // namespace

VMView::VMView(QWidget *parent) : QWidget(parent) {}

void VMView::awakeFromNib()
{
    m_volume = 0;
    m_stripLayers.clear();
    const double viewWidth = QWidget::width();
    // Only whole strips count: a width of 100 gives 8. The 4 left over are shared among the 7
    // gaps, so the step is about 12.57 and the last strip starts at 88.
    m_num = qint64(viewWidth / kStripPitch);
    if (m_num < 1)
        return;
    // The first strip starts at x 0, the last at width - 12; a single strip stays at 0.
    const double step =
        m_num > 1 ? (viewWidth - kStripPitch * double(m_num)) / double(m_num - 1) + kStripPitch : 0;
    for (qint64 i = 0; i < m_num; ++i)
        m_stripLayers.append({QRectF(double(i) * step, 0, kStripWidth, QWidget::height()), unlitColor()});
    update();
}

void VMView::setVolume(qint64 volume)
{
    m_volume = volume;
    update();
}

void VMView::drawRect()
{
    if (m_stripLayers.isEmpty())
        return;
    // Rounded down: at width 100, level 50 gives 50 / 12, so 4 strips are lit.
    const qint64 lit = qint64(QWidget::width() * (double(m_volume) * 0.01) / kStripPitch);
    for (qsizetype i = 0; i < m_stripLayers.size(); ++i)
        m_stripLayers[i].color = i < lit ? litColor() : unlitColor();
}

void VMView::paintEvent(QPaintEvent *)
{
    drawRect();
    QPainter painter(this);
    for (const Strip &strip : m_stripLayers)
        painter.fillRect(qvFlipped(strip.frame, QWidget::height()), strip.color);
}
