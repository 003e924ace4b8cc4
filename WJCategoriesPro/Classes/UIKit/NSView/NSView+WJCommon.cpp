/*
 * Gives widgets y-up frames on top of Qt's y-down geometry. Getters read through frame() and
 * setters end in setFrame(), so the flip and the rounding each happen in one place. A setter for a
 * single value reads the whole frame, changes it and writes it back. Apart from geometry, a
 * process-wide table maps class names to the factories that initFromXib() calls.
 */
#include "UIKit/NSView/NSView+WJCommon.h"

#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>

#include <algorithm>

namespace WJ {

namespace {

// Read afresh on each call: resizing the parent changes a child's y-up position even when its Qt
// geometry stays put. Without a screen a window gets height 0.
double containerHeight(const QWidget *view)
{
    if (const QWidget *parent = view->parentWidget())
        return parent->height();
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0.0;
}

// Built on first use, so a registration made during static initialisation still finds a
// constructed table.
QHash<QString, ViewFactory> &factories()
{
    static QHash<QString, ViewFactory> registry;
    return registry;
}

} // namespace

// Its own inverse: in height 100, y 10 with h 20 gives 70, and 70 gives 10 again.
QRectF flippedRect(const QRectF &rect, double height)
{
    return QRectF(rect.x(), height - rect.y() - rect.height(), rect.width(), rect.height());
}

QRectF RectWithAspectRatioInsideRect(const QSizeF &aspect, const QRectF &bounds)
{
    if (aspect.width() == 0.0 || aspect.height() == 0.0)
        return bounds;
    // The smaller ratio keeps both sides inside: a 4 x 2 aspect in 100 x 100 scales by 25 to 100 x
    // 50, placed 25 from the top and bottom.
    const double scale = std::min(bounds.width() / aspect.width(), bounds.height() / aspect.height());
    const double w = aspect.width() * scale;
    const double h = aspect.height() * scale;
    return QRectF(bounds.x() + (bounds.width() - w) / 2.0, bounds.y() + (bounds.height() - h) / 2.0, w, h);
}

QRectF frame(const QWidget *view)
{
    return flippedRect(QRectF(view->geometry()), containerHeight(view));
}

void setFrame(QWidget *view, const QRectF &frame)
{
    const QRectF qt = flippedRect(frame, containerHeight(view));
    // Position and size round separately after the flip. In a parent 100 high, y 10.4 with h 20.4
    // becomes Qt y 69 and h 20, which reads back as y 11.
    view->setGeometry(qRound(qt.x()), qRound(qt.y()), qRound(qt.width()), qRound(qt.height()));
}

double left(const QWidget *view)
{
    return frame(view).x();
}

void setLeft(QWidget *view, double left)
{
    QRectF f = frame(view);
    f.moveLeft(left);
    setFrame(view, f);
}

double top(const QWidget *view)
{
    return frame(view).y();
}

void setTop(QWidget *view, double top)
{
    QRectF f = frame(view);
    f.moveTop(top);
    setFrame(view, f);
}

double right(const QWidget *view)
{
    const QRectF f = frame(view);
    return f.x() + f.width();
}

void setRight(QWidget *view, double right)
{
    QRectF f = frame(view);
    // Moves the rectangle, since QRectF::setRight() would change its width instead.
    f.moveLeft(right - f.width());
    setFrame(view, f);
}

double bottom(const QWidget *view)
{
    const QRectF f = frame(view);
    return f.y() + f.height();
}

void setBottom(QWidget *view, double bottom)
{
    QRectF f = frame(view);
    f.moveTop(bottom - f.height());
    setFrame(view, f);
}

double width(const QWidget *view)
{
    return frame(view).width();
}

void setWidth(QWidget *view, double width)
{
    QRectF f = frame(view);
    f.setWidth(width);
    setFrame(view, f);
}

double height(const QWidget *view)
{
    return frame(view).height();
}

void setHeight(QWidget *view, double height)
{
    QRectF f = frame(view);
    // The Qt y moves as well: in a parent 100 high, y 10 with h 20 sits at Qt y 70, and h 30 moves
    // it to 60.
    f.setHeight(height);
    setFrame(view, f);
}

QPointF origin(const QWidget *view)
{
    return frame(view).topLeft();
}

void setOrigin(QWidget *view, const QPointF &origin)
{
    QRectF f = frame(view);
    f.moveTopLeft(origin);
    setFrame(view, f);
}

QSizeF size(const QWidget *view)
{
    return frame(view).size();
}

void setSize(QWidget *view, const QSizeF &size)
{
    QRectF f = frame(view);
    f.setSize(size);
    setFrame(view, f);
}

void registerViewFactory(const QString &className, ViewFactory factory)
{
    // A second registration under the same name replaces the first.
    factories().insert(className, std::move(factory));
}

QWidget *initFromXib(const QString &className)
{
    const auto it = factories().constFind(className);
    // Calling an empty std::function would throw, so it counts as not registered.
    if (it == factories().constEnd() || !*it)
        return nullptr;
    QWidget *view = (*it)();
    // inherits() compares class names along the meta-object chain. A view of another class is
    // already owned here, so it is deleted before giving up.
    if (view && !view->inherits(className.toLatin1().constData())) {
        delete view;
        return nullptr;
    }
    return view;
}

void removeAllSubviews(QWidget *view)
{
    for (;;) {
        // Listed again after each deletion, because a child's destructor may delete or add
        // siblings and leave an older list with dangling pointers.
        const QList<QWidget *> children = view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        if (children.isEmpty())
            return;
        delete children.last();
    }
}

void setLayerShadow(QWidget *view, const QColor &color, const QSizeF &offset, double radius)
{
    if (!view)
        return;
    auto *shadow = new QGraphicsDropShadowEffect(view);
    shadow->setColor(color);
    // Qt's effect offset points down, so a y-up height of 3 becomes -3.
    shadow->setOffset(offset.width(), -offset.height());
    shadow->setBlurRadius(radius);
    // The widget takes ownership and deletes its previous effect, so repeated calls replace the
    // shadow rather than stack it.
    view->setGraphicsEffect(shadow);
}

} // namespace WJ
