/*
 * Fills the widget with a two-colour vertical gradient whose direction depends on the identifier.
 * The setter schedules a repaint, and paintEvent() reads the identifier and the current height
 * afresh.
 */
#include "Corvalo/CustomView/Decorative/QVHeadView.h"

#include "Corvalo/CustomView/Common/QVControlSupport.h"
#include "Corvalo/CustomView/Common/QVFlippedGeometry.h"

#include <QLinearGradient>
#include <QPainter>

using namespace Qt::StringLiterals;

void QVHeadView::setIdentifier(const QString &identifier)
{
    m_identifier = identifier;
    update();
}

void QVHeadView::paintEvent(QPaintEvent *)
{
    // The gradient's ends in y-up coordinates: y 0 is the bottom edge.
    const bool up = m_identifier == u"Up"_s;
    const QTransform toQt = qvFlipTransform(height());
    // At height 40 with "Up", the start (0, 0) maps to (0, 40), Qt's bottom edge, and the end (0,
    // 40) maps to (0, 0), the top.
    QLinearGradient gradient(toQt.map(QPointF(0, up ? 0 : height())),
                             toQt.map(QPointF(0, up ? height() : 0)));
    gradient.setColorAt(0, QVControl::hexColor(u"0xEDF0F5"_s));
    gradient.setColorAt(1, QVControl::hexColor(u"0xFFFFFF"_s));
    gradient.setSpread(QGradient::PadSpread);
    QPainter painter(this);
    painter.fillRect(rect(), gradient);
}
