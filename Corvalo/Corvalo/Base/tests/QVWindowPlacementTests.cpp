// Where windows open and how a frameless window is resized, on the offscreen platform's screen.
#include "Corvalo/Base/QVWindow.h"
#include "Corvalo/Base/QVWindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

TEST(QVWindowPlacement, CentresOnTheOpenersScreenAndFitsInsideIt)
{
    struct Case
    {
        QSize size, minimum;
        QSize expected;
    };
    const QSize screen = available().size();
    // In order: a window that fits, one too wide, one too large both ways, and one asked to be
    // smaller than its minimum, where the minimum wins.
    const Case cases[] = {
        {{400, 300}, {}, {400, 300}},
        {{screen.width() + 200, 300}, {}, {screen.width(), 300}},
        {{screen.width() + 200, screen.height() + 100}, {}, screen},
        {{200, 100}, {300, 200}, {300, 200}},
    };
    QWidget opener;
    // The opener's centre lies about 295 pixels left of and 195 above the screen's, so centring on
    // the opener instead of its screen would fail for the smaller windows.
    opener.setGeometry(available().adjusted(10, 10, -600, -400));
    opener.show();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height());
        QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
        window.setMinimumSize(c.minimum);
        window.resize(c.size);
        QVWindowPlacement::centreOnOpener(&window, &opener);
        window.show();
        EXPECT_EQ(window.size(), c.expected);
        EXPECT_TRUE(available().contains(window.frameGeometry()));
        // Whole pixels cannot centre an odd difference in size exactly, hence the tolerance of 1.
        EXPECT_LE((window.frameGeometry().center() - available().center()).manhattanLength(), 1);
    }
}

TEST(QVWindowPlacement, AWindowOffTheScreenComesBackInside)
{
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    // The top-left corner starts 100 pixels left of and 50 above the screen's bottom-right corner,
    // so most of the window hangs off.
    window.setGeometry(QRect(available().bottomRight() - QPoint(100, 50), QSize(400, 300)));
    window.show();
    QVWindowPlacement::keepOnScreen(&window);
    EXPECT_TRUE(available().contains(window.frameGeometry()));
    // The window fits the screen, so it is moved and not shrunk.
    EXPECT_EQ(window.size(), QSize(400, 300));
}

TEST(QVWindowPlacement, TheOpenerIsThePresentersWindowElseTheParentsElseTheMainWindow)
{
    QVWindow main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // A plain child, so its window() is the main window, while the dialog below is a window of its
    // own with main as parent.
    QWidget presenter(&main);
    QWidget dialog(&main, Qt::Dialog);
    QWidget free;
    EXPECT_EQ(QVWindowPlacement::openerOf(&free, &presenter), &main);
    EXPECT_EQ(QVWindowPlacement::openerOf(&dialog), &main);
    EXPECT_EQ(QVWindowPlacement::openerOf(&free), &main);
    // A window is never its own opener, even when it is the active and main one.
    EXPECT_EQ(QVWindowPlacement::openerOf(&main), nullptr);
}

TEST(QVWindowPlacement, AFramelessWindowOpensCentredNoSmallerThanItsContentAndResizesFromItsEdges)
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    auto *area = new QWidget;
    // This minimum reaches the window through the layout, which adds its margins.
    area->setMinimumSize(700, 500);
    layout->addWidget(area);
    QVWindow window;
    window.resize(900, 640);
    window.setContentController(content);
    EXPECT_EQ(window.minimumSize(), content->minimumSizeHint());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_LE((window.frameGeometry().center() - available().center()).manhattanLength(), 1);

    struct Case
    {
        QPoint at;
        Qt::Edges edges;
    };
    // Read after the show, because placement may have shrunk the window to the screen.
    const int w = window.width(), h = window.height();
    // The band is 6 wide, so 2 lies inside it, while x = 6 in the last case is the first position
    // past it.
    const Case cases[] = {
        {{2, h / 2}, Qt::LeftEdge},
        {{w - 2, h / 2}, Qt::RightEdge},
        {{w / 2, 1}, Qt::TopEdge},
        {{w / 2, h - 1}, Qt::BottomEdge},
        {{1, 1}, Qt::LeftEdge | Qt::TopEdge},
        {{w - 1, h - 1}, Qt::RightEdge | Qt::BottomEdge},
        {{w / 2, h / 2}, {}},
        {{QVWindow::resizeBandWidth, h / 2}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(window.resizeEdgesAt(c.at), c.edges) << c.at.x() << "," << c.at.y();

    // Equal minimum and maximum sizes switch the band off, even at a corner that resized both ways
    // before.
    window.setFixedSize(window.size());
    EXPECT_EQ(window.resizeEdgesAt({1, 1}), Qt::Edges());
}
