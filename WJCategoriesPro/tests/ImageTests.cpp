/*
 * Checks nine-slice and three-slice stretching by drawing from a source of nine flat colours and
 * reading single pixels back. Since each cell has its own colour, a pixel tells which slice
 * covered it. The probes keep a few pixels away from the slice borders.
 */
#include "UIKit/NSImage/NSImage+WJCommon.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

// A 30 × 30 source whose nine 10 × 10 cells each have their own colour (row by row, top first).
constexpr QRgb kCells[9] = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffff00, 0xff00ffff,
                            0xffff00ff, 0xff808080, 0xff000000, 0xffffffff};

QImage ninePatch()
{
    QImage image(30, 30, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // Cell 5, for example, is column 2, row 1, and so starts at (20, 10).
    for (int cell = 0; cell < 9; ++cell)
        painter.fillRect((cell % 3) * 10, (cell / 3) * 10, 10, 10, QColor::fromRgba(kCells[cell]));
    return image;
}

QRgb cellColour(int cell)
{
    return kCells[cell];
}

TEST(Images, NineSlicesKeepCornersAndStretchTheRest)
{
    // With edges of 10 the corners keep their size and the 10 × 10 centre grows to 80 × 40.
    const QImage result = WJ::wj_stretchableImageWithSize(ninePatch(), QSizeF(100, 60), {10, 10, 10, 10});
    ASSERT_EQ(result.size(), QSize(100, 60));
    struct Probe
    {
        QPoint at;
        int cell;
    };
    // Qt's y runs down: the top row of slices is at the top of the image.
    const Probe probes[] = {
        {{2, 2}, 0},   {{50, 2}, 1}, {{97, 2}, 2},  {{2, 30}, 3},  {{50, 30}, 4},
        {{97, 30}, 5}, {{2, 57}, 6}, {{50, 57}, 7}, {{97, 57}, 8}, {{12, 12}, 4},
    };
    for (const Probe &probe : probes)
        EXPECT_EQ(result.pixel(probe.at), cellColour(probe.cell)) << probe.at.x() << "," << probe.at.y();
}

TEST(Images, ThreeSlices)
{
    // The width is 10 + 50 + 10 = 70 and the height stays at 30, so the rows of the source are
    // still told apart by y.
    const QImage result = WJ::wj_stretchableImageWithLeftCapWidth(ninePatch(), 10, 50, 10);
    ASSERT_EQ(result.size(), QSize(70, 30));
    EXPECT_EQ(result.pixel(3, 5), cellColour(0));
    EXPECT_EQ(result.pixel(35, 5), cellColour(1));
    EXPECT_EQ(result.pixel(66, 25), cellColour(8));
    EXPECT_EQ(result.pixel(35, 25), cellColour(7));

    const QImage noMiddle = WJ::wj_stretchableImageWithLeftCapWidth(ninePatch(), 10, 0, 10);
    ASSERT_EQ(noMiddle.size(), QSize(20, 30));
    // Without a middle the right cap starts at x = 10, so (15, 15) lies in its middle row, which
    // is cell 5.
    EXPECT_EQ(noMiddle.pixel(15, 15), cellColour(5));
}

} // namespace
