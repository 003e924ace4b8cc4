// Frame geometry in the y-up terms the views are specified in, views made by class name, shadows.
#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <functional>

namespace WJ {

// Any thread.

/// The same rectangle seen from the other vertical direction inside a container of that height:
/// y' = height - y - h. It converts y-down (Qt) frames into y-up ones and back.
QRectF flippedRect(const QRectF &rect, double containerHeight);

/// The largest rectangle of the aspect's proportions that fits inside the bounds, centred in
/// them; the bounds unchanged when the aspect has no width or no height.
QRectF RectWithAspectRatioInsideRect(const QSizeF &aspect, const QRectF &bounds);

// Main thread.

/// The widget's frame in its parent with the origin at the parent's bottom left and y upwards
/// (a window's frame in the primary screen's terms). Setters change one value and set the whole
/// frame once; positions and sizes are rounded to whole pixels.
QRectF frame(const QWidget *view);
void setFrame(QWidget *view, const QRectF &frame);

/// Origin x.
double left(const QWidget *view);
void setLeft(QWidget *view, double left);
/// Origin y, whatever the parent's orientation: the lower edge in y-up terms.
double top(const QWidget *view);
void setTop(QWidget *view, double top);
/// Origin x + width; setting keeps the width.
double right(const QWidget *view);
void setRight(QWidget *view, double right);
/// Origin y + height; setting keeps the height.
double bottom(const QWidget *view);
void setBottom(QWidget *view, double bottom);
double width(const QWidget *view);
void setWidth(QWidget *view, double width);
/// Setting keeps the origin: the lower edge stays where it is.
double height(const QWidget *view);
void setHeight(QWidget *view, double height);
QPointF origin(const QWidget *view);
void setOrigin(QWidget *view, const QPointF &origin);
QSizeF size(const QWidget *view);
void setSize(QWidget *view, const QSizeF &size);

/// Makes the views that stand in for interface files, by class name.
using ViewFactory = std::function<QWidget *()>;
void registerViewFactory(const QString &className, ViewFactory factory);
/// A new view from the factory registered under the class name, when it is of that class (or a
/// subclass); nullptr otherwise. The caller owns it.
QWidget *initFromXib(const QString &className);
template<class View> View *initFromXib()
{
    return qobject_cast<View *>(initFromXib(QString::fromLatin1(View::staticMetaObject.className())));
}

/// Deletes the widget's child widgets, the last first, until none is left.
void removeAllSubviews(QWidget *view);

/// A drop shadow of that colour, offset (y upwards) and blur radius at full opacity.
void setLayerShadow(QWidget *view, const QColor &color, const QSizeF &offset, double radius);

} // namespace WJ
