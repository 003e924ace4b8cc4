/*
 * Gives the controls colour parsing, the abnormal-state query, the active-window test, cursor
 * changes and dimmed painting, as free functions that keep no state. The abnormal flag is read
 * from the shared QVApp on each call, so a control asks again rather than remembering the answer.
 * The queued cursor changes run the direct ones from the event loop.
 */
#include "Corvalo/CustomView/Common/QVControlSupport.h"

#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "UIKit/NSColor/NSColor+WJCommon.h"

#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace QVControl {

QColor hexColor(const QString &text)
{
    return WJ::wj_colorWithHexString(text).value_or(QColor());
}

bool isAbnormal()
{
    return QVApp::sharedApp().isAbnormal();
}

bool isKeyWindowHover(const QWidget *control)
{
    const QWidget *window = control->window();
    return window && window->isActiveWindow();
}

void setPointingHandCursor(QWidget *control)
{
    control->setCursor(Qt::PointingHandCursor);
}

void setArrowCursor(QWidget *control)
{
    control->setCursor(Qt::ArrowCursor);
}

void queuePointingHandCursor(QWidget *control)
{
    // The control is the timer's context, so if it is deleted first the call is dropped and the
    // captured pointer is not used.
    QTimer::singleShot(0, control, [control] { setPointingHandCursor(control); });
}

void queueArrowCursor(QWidget *control)
{
    QTimer::singleShot(0, control, [control] { setArrowCursor(control); });
}

void paintWithAlpha(QPainter &painter, const QWidget *control, double alpha,
                    const std::function<void(QPainter &)> &paintLayer)
{
    if (alpha >= 1.0) {
        paintLayer(painter);
        return;
    }
    const qreal ratio = control->devicePixelRatioF();
    // Sized in device pixels to stay sharp: 100 by 20 at ratio 2 gives 200 by 40.
    QImage layer(control->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the layer is drawn.
        QPainter layerPainter(&layer);
        paintLayer(layerPainter);
    }
    // The opacity stays set on the caller's painter afterwards.
    painter.setOpacity(alpha);
    painter.drawImage(QPoint(0, 0), layer);
}

} // namespace QVControl
