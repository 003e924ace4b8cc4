// The room a text needs when drawn in a font: wrapped at a width (at word boundaries, breaking a
// word longer than the line), or laid out unwrapped in a height.
#pragma once

#include <optional>
#include <QFont>
#include <QSizeF>
#include <QString>
#include <QStringView>

namespace WJ {

// Main thread (fonts and text layout). Without a font the system's general font is used. Results
// are rounded up to whole units; an empty text needs no room.

qreal wj_heightWithFont(QStringView text, const std::optional<QFont> &font, qreal width);
qreal wj_widthWithFont(QStringView text, const std::optional<QFont> &font, qreal height);
/// Width and height of the text wrapped at `width`.
QSizeF wj_sizeWithFontConstrainedToWidth(QStringView text, const std::optional<QFont> &font, qreal width);
/// Width and height of the unwrapped lines that fit in `height` (always at least the first line).
QSizeF wj_sizeWithFontConstrainedToHeight(QStringView text, const std::optional<QFont> &font, qreal height);

} // namespace WJ
