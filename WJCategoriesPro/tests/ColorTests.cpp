/*
 * Checks how QColor values are read from hex text, printed back, split into components, named by
 * colour space and compared for likeness. Parsed colours are compared component by component with
 * fractions of 255, and several printed texts go through the parser first so that both directions
 * must agree. Colours with no RGB reading and texts that can't be parsed must give an empty result
 * rather than a substitute colour.
 */
#include "UIKit/NSColor/NSColor+WJCommon.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct HexCase
{
    QString text;
    // Red, green, blue and alpha from 0 to 1; empty when the text must be refused.
    std::optional<std::array<double, 4>> rgba;
};

TEST(Color, HexTextIn)
{
    const double f = 1.0;
    // Three or four digits are doubled, so the final 8 of #0008 means 0x88, and 0x0000 is fully
    // transparent black. In #0x123 five characters follow the #, a length refused just as in
    // 12345.
    const std::vector<HexCase> cases = {
        {u"#FFF"_s, {{f, f, f, f}}},
        {u"FFF"_s, {{f, f, f, f}}},
        {u"0xFFF"_s, {{f, f, f, f}}},
        {u"#0008"_s, {{0, 0, 0, 0x88 / 255.0}}},
        {u"0x1e93fa"_s, {{0x1e / 255.0, 0x93 / 255.0, 0xfa / 255.0, 1}}},
        {u"0X1E93FA80"_s, {{0x1e / 255.0, 0x93 / 255.0, 0xfa / 255.0, 0x80 / 255.0}}},
        {u"  #ffffff \n"_s, {{f, f, f, f}}},
        {u"0x0000"_s, {{0, 0, 0, 0}}},
        {u"#F4F4F4"_s, {{0xf4 / 255.0, 0xf4 / 255.0, 0xf4 / 255.0, 1}}},
        // Reading a piece stops at its first non-digit: "G1" reads 0, "1G" reads as the digit 1.
        {u"G11GFF"_s, {{0, 1 / 255.0, 1, 1}}},
        {u"#0x123"_s, std::nullopt},
        {u"12345"_s, std::nullopt},
        {u""_s, std::nullopt},
        {QString(), std::nullopt},
        {u"#"_s, std::nullopt},
    };
    for (const HexCase &test : cases) {
        const auto color = WJ::wj_colorWithHexString(test.text);
        // Both sides must agree on presence before either optional is dereferenced below.
        ASSERT_EQ(color.has_value(), test.rgba.has_value()) << qPrintable(test.text);
        if (!color)
            continue;
        const auto &expected = *test.rgba;
        // QColor keeps 16 bits per component, so exact equality can't be expected. The tolerance
        // is still far below one 8-bit step of about 0.0039, so a wrong digit fails.
        EXPECT_NEAR(WJ::wj_red(*color), expected[0], 1e-4) << qPrintable(test.text);
        EXPECT_NEAR(WJ::wj_green(*color), expected[1], 1e-4) << qPrintable(test.text);
        EXPECT_NEAR(WJ::wj_blue(*color), expected[2], 1e-4) << qPrintable(test.text);
        EXPECT_NEAR(WJ::wj_alpha(*color), expected[3], 1e-4) << qPrintable(test.text);
    }
}

TEST(Color, HexTextOut)
{
    // 0.5 * 255 is 127.5, which is cut to 127, or 7f; rounding would print 80.
    const QColor grey = QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f);
    EXPECT_EQ(WJ::wj_hexString(grey), u"7f7f7f"_s) << "the fraction is cut, not rounded";
    EXPECT_EQ(WJ::wj_hexStringWithAlpha(grey), u"7f7f7fff"_s);
    for (const QString &hex : {u"1e93fa"_s, u"ffffff"_s, u"000000"_s, u"edf0f5"_s, u"76bf04"_s}) {
        // Since printing cuts the fraction, a component stored slightly too low would lose one,
        // and 93 would come back as 92.
        const auto color = WJ::wj_colorWithHexString(u"0x"_s + hex);
        ASSERT_TRUE(color);
        EXPECT_EQ(WJ::wj_hexString(*color), hex) << "round trip";
    }
    EXPECT_EQ(WJ::wj_hexStringWithAlpha(*WJ::wj_colorWithHexString(u"#0008"_s)), u"00000088"_s);
    EXPECT_EQ(WJ::wj_hexString(QColor()), std::nullopt);
    EXPECT_EQ(WJ::wj_hexString(QColor::fromCmykF(0.1f, 0.2f, 0.3f, 0.4f)), std::nullopt);
}

TEST(Color, ComponentsAndColourSpaces)
{
    const QColor red = *WJ::wj_colorWithHexString(u"#FF0000"_s);
    EXPECT_DOUBLE_EQ(WJ::wj_hue(red), 0.0);
    EXPECT_DOUBLE_EQ(WJ::wj_saturation(red), 1.0);
    EXPECT_DOUBLE_EQ(WJ::wj_brightness(red), 1.0);
    // QColor itself reports hue -1 for greys, so the helper has to turn that into 0.
    EXPECT_DOUBLE_EQ(WJ::wj_hue(QColor(128, 128, 128)), 0.0) << "achromatic colours have hue 0";
    EXPECT_EQ(WJ::wj_colorSpaceString(red), u"kCGColorSpaceModelRGB"_s);
    EXPECT_EQ(WJ::wj_colorSpaceString(QColor::fromCmykF(0, 0, 0, 1)), u"kCGColorSpaceModelCMYK"_s);
    EXPECT_EQ(WJ::wj_colorSpaceString(QColor()), u"kCGColorSpaceModelUnknown"_s);
    // HSV, HSL and extended RGB, which the out-of-range red of 2 selects, all count as the RGB
    // model.
    for (const QColor &rgbBased :
         {QColor::fromHsvF(0.5, 1, 1), QColor::fromHslF(0.5, 1, 0.5), QColor::fromRgbF(2, 0, 0)})
        EXPECT_EQ(WJ::wj_colorSpaceModel(rgbBased), 1) << rgbBased.name().toStdString();
    EXPECT_EQ(WJ::wj_colorSpaceModel(QColor::fromCmykF(0.2, 0.4, 0, 0)), 2);
    EXPECT_EQ(WJ::colorSpaceName(6), u"kCGColorSpaceModelPattern"_s);
    EXPECT_EQ(WJ::colorSpaceName(9), u"ColorSpaceInvalid"_s);
}

TEST(Color, Similarity)
{
    const QColor white = QColor::fromRgbF(1, 1, 1);
    // The distance is the square root of three squared differences: 3 * 0.1^2 gives 0.173 and 3 *
    // 0.2^2 gives 0.346. The limit lies somewhere between them.
    EXPECT_TRUE(WJ::detectedColor1(white, QColor::fromRgbF(0.9f, 0.9f, 0.9f))) << "distance 0.173";
    EXPECT_FALSE(WJ::detectedColor1(white, QColor::fromRgbF(0.8f, 0.8f, 0.8f))) << "distance 0.346";
}

} // namespace
