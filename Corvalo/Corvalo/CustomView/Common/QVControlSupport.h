// What the controls share: the abnormal-state test, hover areas that follow the key window,
// the cursor changes and image resources looked up by name.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

#include <functional>

class QPainter;
class QWidget;

namespace QVControl {

// Any thread. The colour of a hexadecimal text ("0x1e93fa"); an invalid colour for a text of the
// wrong length.
QColor hexColor(const QString &text);

// Main thread.

// YES while a disconnection mask or the loading overlay is up: hover cursors stay the arrow.
bool isAbnormal();

// A hover area that reports only while the control's window is the key (active) window.
bool isKeyWindowHover(const QWidget *control);

void setPointingHandCursor(QWidget *control);
void setArrowCursor(QWidget *control);

// The same, after the current event (queued on the main thread).
void queuePointingHandCursor(QWidget *control);
void queueArrowCursor(QWidget *control);

// The image resource of that name (":/images/<name>.svg" or ".png"); a null pixmap when none.
QPixmap imageNamed(const QString &name);

// Paints a layer's contents and composes them at the layer's alpha, so that overlapping parts (a
// border over a fill) are dimmed as one.
void paintWithAlpha(QPainter &painter, const QWidget *control, double alpha,
                    const std::function<void(QPainter &)> &paintLayer);

} // namespace QVControl
