// Button conveniences.
#pragma once

#include <QAbstractButton>
#include <QColor>

namespace WJ {

// Main thread.

/// Draws the button's whole title in the colour, keeping its font; nothing for an invalid
/// colour or an empty title.
void setTitleTextColor(QAbstractButton *button, const QColor &color);

} // namespace WJ
