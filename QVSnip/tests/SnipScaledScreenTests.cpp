// The capture at a scale factor of 2 (its CTest entry sets QT_SCALE_FACTOR=2): the X server and
// xdotool count device pixels, Qt, the pointer and the highlight count logical ones, half as many.
// Qt keeps each screen's top-left corner where the X server has it: screen 0 is 640 x 512 at (0, 0),
// screen 1 is 512 x 384 at (1280, 0).
#include "SnipScreenSupport.h"

#include "SnipManager.h"
#include "SnipView.h"
#include "SnipWindowController.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using namespace QVSnip;
using namespace SnipScreen;

namespace {

SnipManager *manager()
{
    return SnipManager::sharedInstance();
}

SnipView *view(int screen)
{
    return manager()->windowControllerArray().at(screen)->snipView();
}

} // namespace

TEST(SnipScaledScreen, TheHighlightIsTheWindowUnderThePointerOnBothScreens)
{
    const auto screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2);
    ASSERT_EQ(screens.at(0)->devicePixelRatio(), 2.0) << "run with QT_SCALE_FACTOR=2";
    ASSERT_EQ(screens.at(1)->geometry(), QRect(1280, 0, 512, 384));
    const QColor green(0, 160, 0), blue(0, 0, 200);
    TestWindow a(QRect(50, 50, 200, 150), green);  // device pixels (100, 100, 400, 300)
    TestWindow b(QRect(1380, 75, 150, 100), blue); // device pixels (1480, 150, 300, 200)
    a.show();
    b.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&a));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
    ASSERT_TRUE(waitUntil([&] { return near(grabDesktop().pixelColor(1455, 125), blue); }));

    moveTo({200, 200}); // device pixels over window A
    manager()->startCapture();
    ASSERT_EQ(manager()->windowControllerArray().size(), 2);
    // Window A upwards from the primary's bottom: (50, 512 - 50 - 150, 200, 150).
    EXPECT_TRUE(waitUntil([] { return view(0)->drawingRect() == QRectF(50, 312, 200, 150); }))
        << describe(view(0)->drawingRect());
    const QImage shot = grabDesktop(QStringLiteral("snip-scaled-highlight.png"));
    EXPECT_TRUE(near(shot.pixelColor(150, 125), green, 20)) << "the proposed window undimmed";
    EXPECT_LT(shot.pixelColor(400, 125).lightness(), QColor(0x6d, 0x8f, 0xb3).lightness() - 20)
        << "the desktop beside it dimmed";

    moveTo({1600, 250}); // device pixels over window B on screen 1
    // Window B: (1380, 512 - 75 - 100, 150, 100); screen 1 starts upwards at (1280, 128).
    EXPECT_TRUE(waitUntil([] { return view(1)->drawingRect() == QRectF(100, 209, 150, 100); }))
        << describe(view(1)->drawingRect());
    EXPECT_TRUE(waitUntil([] { return view(0)->image().isNull(); })) << "the highlight left screen 0";
    const QImage second = grabDesktop(QStringLiteral("snip-scaled-highlight-screen1.png"));
    EXPECT_TRUE(near(second.pixelColor(1455, 125), blue, 20)) << "window B undimmed";

    manager()->endCapture(QImage());
    moveTo({1000, 1000});
    settle(100);
}
