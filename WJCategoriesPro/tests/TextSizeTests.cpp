/*
 * Measures text with the wj_ size functions and checks the results against Qt's own font metrics
 * and against each other, all in one 20-pixel font. Multi-line expectations are multiples of a
 * line height that is itself measured, so no pixel heights are hard-coded. A width limit wraps the
 * text, while a height limit leaves lines unwrapped and drops those that do not fit.
 */
#include "Foundation/NSString/NSString+WJSize.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontMetricsF>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace WJ;

namespace {

QFont testFont()
{
    QFont font(u"WenQuanYi Micro Hei"_s);
    font.setPixelSize(20);
    return font;
}

// The height of one laid-out line.
qreal lineHeight(const QFont &font)
{
    return wj_heightWithFont(u"x", font, 1000);
}

} // namespace

TEST(TextSize, OneLineFitsItsNaturalWidth)
{
    const QFont font = testFont();
    const QSizeF size = wj_sizeWithFontConstrainedToWidth(u"Hello", font, 1000);
    // The measured width is rounded up to whole pixels, so the metrics go through ceil before the
    // exact comparison.
    EXPECT_EQ(size.width(), std::ceil(QFontMetricsF(font).horizontalAdvance(u"Hello"_s)));
    EXPECT_GE(size.height(), std::ceil(QFontMetricsF(font).height()));
    EXPECT_LE(size.height(), std::ceil(QFontMetricsF(font).height()) + 1);
    EXPECT_EQ(wj_heightWithFont(u"Hello", font, 1000), size.height());
    EXPECT_EQ(wj_sizeWithFontConstrainedToWidth(u"", font, 100), QSizeF(0, 0));
}

TEST(TextSize, WrapsAtWordsAndBreaksLongWords)
{
    const QFont font = testFont();
    const QFontMetricsF metrics(font);
    const qreal oneLine = std::ceil(lineHeight(font));
    // Two words where only one fits: two lines, no wider than the box.
    const qreal wordWidth = metrics.horizontalAdvance(u"wrapping"_s) + 2;
    // The 2 spare pixels in wordWidth absorb rounding, yet are far too few for a second word.
    const QSizeF words = wj_sizeWithFontConstrainedToWidth(u"wrapping wrapping", font, wordWidth);
    EXPECT_LE(words.width(), std::ceil(wordWidth));
    EXPECT_EQ(words.height(), 2 * lineHeight(font));
    // A word longer than the line is broken, not left to overflow.
    const QString longWord(40, u'm');
    const qreal box = metrics.horizontalAdvance(u"mmmmmmmmmm"_s) + 1;
    const QSizeF broken = wj_sizeWithFontConstrainedToWidth(longWord, font, box);
    EXPECT_LE(broken.width(), std::ceil(box));
    // The box holds ten letters plus 1 pixel, too little for an eleventh, so 40 letters take 40 /
    // 10 = 4 lines.
    EXPECT_EQ(broken.height(), 4 * oneLine);
    // Chinese text wraps between characters.
    const QSizeF chinese = wj_sizeWithFontConstrainedToWidth(u"中文中文中文中文", font,
                                                             metrics.horizontalAdvance(u"中文中"_s) + 1);
    // Eight characters at three to a line break as 3 + 3 + 2.
    EXPECT_EQ(chinese.height(), 3 * lineHeight(font));
}

TEST(TextSize, HeightConstraintKeepsLinesUnwrapped)
{
    const QFont font = testFont();
    const QString text = u"short\na much longer line\nx"_s;
    const qreal oneLine = lineHeight(font);
    const QSizeF all = wj_sizeWithFontConstrainedToHeight(text, font, 1e9);
    EXPECT_EQ(all.width(), std::ceil(QFontMetricsF(font).horizontalAdvance(u"a much longer line"_s)));
    EXPECT_EQ(all.height(), 3 * oneLine);
    // Only the lines that fit count; the first always does.
    EXPECT_EQ(wj_sizeWithFontConstrainedToHeight(text, font, 2.5 * oneLine).height(), 2 * oneLine);
    // A limit below one line's height still gives a whole line, not zero.
    EXPECT_EQ(wj_sizeWithFontConstrainedToHeight(text, font, 1).height(), oneLine);
    EXPECT_EQ(wj_widthWithFont(text, font, 1e9), all.width());
}

TEST(TextSize, MissingFontMeansTheSystemFont)
{
    const QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    EXPECT_EQ(wj_sizeWithFontConstrainedToWidth(u"Some words here", std::nullopt, 60),
              wj_sizeWithFontConstrainedToWidth(u"Some words here", system, 60));
    // Rules out that the two equal sizes above are both empty.
    EXPECT_GT(wj_heightWithFont(u"Some words here", std::nullopt, 60), 0);
}
