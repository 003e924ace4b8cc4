// What the controls share: the abnormal-state test, hover areas that follow the key window,
// the cursor changes; the named pictures are in QVPictures.h.
#pragma once

#include "Corvalo/CustomView/Common/QVPictures.h"

#include <QColor>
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

// Paints a layer's contents and composes them at the layer's alpha, so that overlapping parts (a
// border over a fill) are dimmed as one.
void paintWithAlpha(QPainter &painter, const QWidget *control, double alpha,
                    const std::function<void(QPainter &)> &paintLayer);

} // namespace QVControl
