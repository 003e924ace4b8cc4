/*
 * Converts between hexadecimal text and QColor, reads single components and compares colours.
 * Parsing normalises the text first and then cuts it into equal pieces, one per component. Writing
 * asks wj_colorSpaceModel first and gives text only for RGB-based colours, cutting the colour
 * components but rounding the alpha.
 */
#include "UIKit/NSColor/NSColor+WJCommon.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace WJ {

namespace {

// Knows only capital letters, so text must be upper-cased first, as wj_colorWithHexString does. -1
// marks a non-digit.
int hexDigit(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// A piece is read from its first character and stops at the first non-digit.
int pieceValue(QStringView piece)
{
    // "1G" gives 1 and "G1" gives 0, so a bad character never makes the whole parse fail.
    int value = 0;
    for (const QChar ch : piece) {
        const int digit = hexDigit(ch);
        if (digit < 0)
            break;
        value = value * 16 + digit;
    }
    return value;
}

// 16-bit components give exact 8-bit values: c16 = c8 × 257.
int cut255(quint16 component)
{
    // The integer division cuts: 32768, about half, gives 127. The largest product, 65535 × 255,
    // fits in 32 bits.
    return int(component * 255u / 65535u);
}

} // namespace

std::optional<QColor> wj_colorWithHexString(const QString &text)
{
    if (text.isNull())
        return std::nullopt;
    // Upper-casing lets one prefix test cover "0x" and "0X", and gives hexDigit the only letters
    // it accepts.
    QString hex = text.trimmed().toUpper();
    if (hex.startsWith(u'#'))
        hex.remove(0, 1);
    else if (hex.startsWith(u"0X"_s))
        hex.remove(0, 2);

    const qsizetype length = hex.size();
    if (length != 3 && length != 4 && length != 6 && length != 8)
        return std::nullopt;
    // Short forms use one digit per component and 15 as full scale. In "#F80" the 8 becomes 8/15,
    // the same as 88 in the long form (136/255).
    const qsizetype width = length >= 6 ? 2 : 1;
    const double scale = width == 2 ? 255.0 : 15.0;
    auto component = [&](int index) {
        return pieceValue(QStringView(hex).mid(index * width, width)) / scale;
    };
    const double alpha = (length == 4 || length == 8) ? component(3) : 1.0;
    return QColor::fromRgbF(float(component(0)), float(component(1)), float(component(2)), float(alpha));
}

std::optional<QString> wj_hexString(const QColor &color)
{
    return wj_hexStringWithAlpha(color, false);
}

std::optional<QString> wj_hexStringWithAlpha(const QColor &color)
{
    return wj_hexStringWithAlpha(color, true);
}

std::optional<QString> wj_hexStringWithAlpha(const QColor &color, bool withAlpha)
{
    // Model 1 also covers HSV and HSL colours; rgba64() below converts them to RGB.
    if (wj_colorSpaceModel(color) != 1)
        return std::nullopt;
    const QRgba64 rgba = color.rgba64();
    QString hex = u"%1%2%3"_s.arg(cut255(rgba.red()), 2, 16, QLatin1Char('0'))
                      .arg(cut255(rgba.green()), 2, 16, QLatin1Char('0'))
                      .arg(cut255(rgba.blue()), 2, 16, QLatin1Char('0'));
    // Adding 0.5 before the cut rounds to nearest: an alpha of 0.5 gives "80", where a colour
    // component of 0.5 gives "7f".
    if (withAlpha)
        hex += u"%1"_s.arg(long(wj_alpha(color) * 255.0 + 0.5), 2, 16, QLatin1Char('0'));
    return hex;
}

double wj_red(const QColor &color)
{
    return color.redF();
}

double wj_green(const QColor &color)
{
    return color.greenF();
}

double wj_blue(const QColor &color)
{
    return color.blueF();
}

double wj_alpha(const QColor &color)
{
    return color.alphaF();
}

double wj_hue(const QColor &color)
{
    // Qt reports a hue of -1 for achromatic colours, which is raised to 0 here.
    return std::max(0.0, double(color.hsvHueF()));
}

double wj_saturation(const QColor &color)
{
    return color.hsvSaturationF();
}

double wj_brightness(const QColor &color)
{
    return color.valueF();
}

int wj_colorSpaceModel(const QColor &color)
{
    if (!color.isValid())
        return -1;
    // Colours compare equal only within one model, so a colour equals its CMYK form only when it is CMYK;
    // RGB, HSV, HSL and extended RGB are all RGB-based.
    return color == color.toCmyk() ? 2 : 1;
}

QString colorSpaceName(int model)
{
    // wj_colorSpaceModel returns only -1, 1 or 2; the other names are reached by passing a number
    // directly.
    switch (model) {
    case 0:
        return u"kCGColorSpaceModelMonochrome"_s;
    case 1:
        return u"kCGColorSpaceModelRGB"_s;
    case 2:
        return u"kCGColorSpaceModelCMYK"_s;
    case 3:
        return u"kCGColorSpaceModelLab"_s;
    case 4:
        return u"kCGColorSpaceModelDeviceN"_s;
    case 5:
        return u"kCGColorSpaceModelIndexed"_s;
    case 6:
        return u"kCGColorSpaceModelPattern"_s;
    case -1:
        return u"kCGColorSpaceModelUnknown"_s;
    default:
        return u"ColorSpaceInvalid"_s;
    }
}

QString wj_colorSpaceString(const QColor &color)
{
    return colorSpaceName(wj_colorSpaceModel(color));
}

bool detectedColor1(const QColor &color1, const QColor &color2)
{
    // Alpha takes no part in the comparison.
    const float dr = float(wj_red(color1) - wj_red(color2));
    const float dg = float(wj_green(color1) - wj_green(color2));
    const float db = float(wj_blue(color1) - wj_blue(color2));
    const float distance = std::fabs(std::sqrt(dr * dr + dg * dg + db * db));
    // Greys of 0.5 and 0.6 are about 0.173 apart and score 82.7, so they match; 0.5 and 0.62 are
    // about 0.208 apart, score 79.2 and do not.
    return (1.0f - distance) * 100.0f > 80.0f;
}

} // namespace WJ
