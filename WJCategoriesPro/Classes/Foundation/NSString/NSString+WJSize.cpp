/*
 * Measures the room a text takes by laying it out with QTextLayout, without painting anything. One
 * routine does the work: given a wrap width it breaks long lines, otherwise it keeps them whole
 * and counts those that fit a height. The public functions choose these limits and pick the width,
 * the height or both from the result.
 */
#include "Foundation/NSString/NSString+WJSize.h"

#include <QFontDatabase>
#include <QTextLayout>

#include <cmath>
#include <limits>

namespace WJ {
namespace {

// Lays the text out line by line; `wrapWidth` unset means no wrapping, `maxHeight` bounds the
// lines counted.
QSizeF measure(QStringView text, const std::optional<QFont> &font, std::optional<qreal> wrapWidth,
               qreal maxHeight)
{
    if (text.isEmpty())
        return QSizeF(0, 0);
    QString lines = text.toString();
    // This pair has to be replaced before the loop, which would turn it into two breaks and add an
    // empty line. QTextLayout starts a new line at a line separator, not at a plain line feed.
    lines.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    for (QChar &c : lines) {
        if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator)
            c = QChar::LineSeparator;
    }
    QTextLayout layout(lines, font.value_or(QFontDatabase::systemFont(QFontDatabase::GeneralFont)));
    QTextOption option;
    option.setWrapMode(wrapWidth ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);

    const qreal lineWidth = wrapWidth.value_or(std::numeric_limits<qreal>::max() / 4);
    qreal width = 0;
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(lineWidth);
        // The test on height lets the first line through even when it is taller than the limit.
        // With lines of 20 and a limit of 50, two lines count and the result is 40.
        if (height > 0 && height + line.height() > maxHeight)
            break;
        line.setPosition({0, height});
        height += line.height();
        // The natural width is what the text itself takes, not the line width set above, so the
        // result is that of the widest line.
        width = qMax(width, line.naturalTextWidth());
    }
    layout.endLayout();
    return {std::ceil(width), std::ceil(height)};
}

} // namespace

qreal wj_heightWithFont(QStringView text, const std::optional<QFont> &font, qreal width)
{
    return wj_sizeWithFontConstrainedToWidth(text, font, width).height();
}

qreal wj_widthWithFont(QStringView text, const std::optional<QFont> &font, qreal height)
{
    return wj_sizeWithFontConstrainedToHeight(text, font, height).width();
}

QSizeF wj_sizeWithFontConstrainedToWidth(QStringView text, const std::optional<QFont> &font, qreal width)
{
    return measure(text, font, width, std::numeric_limits<qreal>::max());
}

QSizeF wj_sizeWithFontConstrainedToHeight(QStringView text, const std::optional<QFont> &font, qreal height)
{
    return measure(text, font, std::nullopt, height);
}

} // namespace WJ
