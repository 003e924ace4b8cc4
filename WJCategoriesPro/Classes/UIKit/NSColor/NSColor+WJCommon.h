// Colours named by hexadecimal text, the way the whole application names its colours.
#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace WJ {

// Any thread: colours are plain values.

/// The colour of a hexadecimal text after one optional "#" or "0x"/"0X" (blanks around it
/// ignored): RGB, RGBA, RRGGBB or RRGGBBAA; a single digit d stands for d/15. Reading of a
/// piece stops at its first non-hexadecimal character. nullopt for any other length.
std::optional<QColor> wj_colorWithHexString(const QString &text);

/// "rrggbb" in lower case, each component × 255 cut (not rounded); nullopt for a colour that is
/// not RGB or grey (invalid, CMYK).
std::optional<QString> wj_hexString(const QColor &color);
/// As wj_hexString() followed by the alpha × 255 rounded, as two digits.
std::optional<QString> wj_hexStringWithAlpha(const QColor &color);
std::optional<QString> wj_hexStringWithAlpha(const QColor &color, bool withAlpha);

double wj_red(const QColor &color);
double wj_green(const QColor &color);
double wj_blue(const QColor &color);
double wj_alpha(const QColor &color);
/// Hue, saturation and brightness from 0 to 1; an achromatic colour has hue 0.
double wj_hue(const QColor &color);
double wj_saturation(const QColor &color);
double wj_brightness(const QColor &color);

/// The colour-space model number: 1 RGB (every RGB-based model), 2 CMYK, -1 unknown (invalid).
int wj_colorSpaceModel(const QColor &color);
/// The model's name, "kCGColorSpaceModelRGB" and so on; "ColorSpaceInvalid" for other numbers.
QString wj_colorSpaceString(const QColor &color);
QString colorSpaceName(int model);

/// True when the RGB distance of the two colours is below 0.2.
bool detectedColor1(const QColor &color1, const QColor &color2);

} // namespace WJ
