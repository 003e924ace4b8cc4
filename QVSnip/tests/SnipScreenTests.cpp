// The capture on a real X server with two screens side by side, driven by real input through
// xdotool: screen 0 is 1280 x 1024 at (0, 0), screen 1 is 1024 x 768 to its right, so in the
// snip's y-up coordinates (origin at the primary's bottom-left) screen 1 starts at y 256.
#include "SnipScreenSupport.h"

#include "AutoHeightTextView.h"
#include "ImageButton.h"
#include "SimpleLabelView.h"
#include "SnipManager.h"
#include "SnipView.h"
#include "SnipWindowController.h"
#include "ToolContainer.h"

#include "Corvalo/CustomView/QVWarningViewController/QVWarningViewController.h"
#include "Platform/Foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QTest>

using namespace QVSnip;
using namespace SnipScreen;

namespace {

const QColor kGreen(0, 160, 0);
const QColor kBlue(0, 0, 200);
// Its y-up form is (100, 1024 - 100 - 300, 400, 300), that is, y 624.
const QRect kWindowA(100, 100, 400, 300);  // on screen 0, root coordinates
const QRect kWindowB(1480, 150, 300, 200); // on screen 1
const QRect kWindowC(1100, 900, 400, 300); // past screen 0's bottom-right corner, on no other screen
const QColor kOrange(230, 140, 0);
// Put on the clipboard before each test, so a capture that ends without a result can be shown to
// have left it alone.
const QString kKeep = QStringLiteral("clipboard before the capture");

// Sets up three coloured windows, a known clipboard text and an observer that collects posted
// images. The manager is one shared instance that outlives each test, so TearDown has to leave it
// without an open capture. Tests move the pointer first and then call startCapture, since the
// first highlight depends on where the pointer is. Input uses root coordinates with y down, while
// drawingRect is relative to its own screen with y up.
class SnipScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The expected rectangles in the tests hold for this layout alone. A failed ASSERT here
        // skips the test body, but TearDown still runs.
        ASSERT_EQ(QGuiApplication::screens().size(), 2) << "the X server must show two screens";
        ASSERT_EQ(QGuiApplication::screens().at(1)->geometry(), QRect(1280, 0, 1024, 768));
        m_a = std::make_unique<TestWindow>(kWindowA, kGreen);
        m_b = std::make_unique<TestWindow>(kWindowB, kBlue);
        m_c = std::make_unique<TestWindow>(kWindowC, kOrange);
        m_a->show();
        m_b->show();
        m_c->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_a.get()));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_b.get()));
        // An exposed window need not have its pixels on the screen yet, and the capture
        // photographs the screen. So this waits until blue can really be read at B's centre,
        // (1629, 249).
        ASSERT_TRUE(waitUntil([] { return near(grabDesktop().pixelColor(kWindowB.center()), kBlue); }));
        QGuiApplication::clipboard()->setText(kKeep);
        m_token = NotificationCenter::defaultCenter().addObserver(
            QString(kNotifyCaptureEnd), nullptr, [this](const Notification &notification) {
                // Each post adds one entry, so the list's size also tells how often a capture
                // ended with a result.
                m_posted << notification.userInfo.value(QString(kNotifyCaptureEndImageKey)).value<QImage>();
            });
    }

    void TearDown() override
    {
        // Removed before endCapture, because the observer's lambda holds this fixture and must not
        // be called once the fixture is gone.
        NotificationCenter::defaultCenter().removeObserver(m_token);
        manager()->endCapture(QImage());
        // A test that stopped in the middle of a drag would leave the button down for the next
        // one.
        release();
        // (1000, 1000) lies on screen 0 outside windows A, B and C.
        moveTo({1000, 1000});
        settle(100);
    }

    static SnipManager *manager() { return SnipManager::sharedInstance(); }
    static SnipWindowController *controller(int screen)
    {
        return manager()->windowControllerArray().at(screen);
    }
    static SnipView *view(int screen) { return controller(screen)->snipView(); }

    // Opens the capture and waits until both panels are on screen, as input sent earlier could
    // reach the windows below them. Controllers are indexed by screen, 0 being the primary.
    void startCapture()
    {
        manager()->startCapture();
        ASSERT_EQ(manager()->windowControllerArray().size(), 2);
        for (int screen = 0; screen < 2; ++screen)
            ASSERT_TRUE(QTest::qWaitForWindowExposed(controller(screen)->window()));
        settle(100);
    }

    // The centre of a tool bar button on the screen.
    static QPoint buttonCentre(ImageButton *button) { return button->mapToGlobal(button->rect().center()); }

    // Visible top-level capture panels.
    static int visiblePanels()
    {
        int count = 0;
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows)
            count += qobject_cast<SnipWindow *>(window) && window->isVisible() ? 1 : 0;
        return count;
    }

    void expectEndedWithoutResult(const char *how)
    {
        // That nothing happens cannot be waited for. So this waits for the capture to end, gives a
        // late post 300 ms to arrive, and only then checks the list, the clipboard and the panels.
        EXPECT_TRUE(waitUntil([] { return !manager()->isWorking(); })) << how;
        settle(300);
        EXPECT_TRUE(m_posted.isEmpty()) << how;
        EXPECT_EQ(QGuiApplication::clipboard()->text(), kKeep) << how;
        EXPECT_EQ(visiblePanels(), 0) << how;
    }

    std::unique_ptr<TestWindow> m_a, m_b, m_c;
    // Images from the end notification, in the order they came.
    QList<QImage> m_posted;
    NotificationCenter::Token m_token = 0;
};

} // namespace

TEST_F(SnipScreenTest, HighlightFollowsTheWindowUnderThePointerAcrossBothScreens)
{
    moveTo({200, 200}); // over window A
    startCapture();
    // Window A in y-up coordinates: (100, 1024 - 100 - 300, 400, 300).
    EXPECT_TRUE(waitUntil([] { return view(0)->drawingRect() == QRectF(100, 624, 400, 300); }));
    EXPECT_FALSE(view(0)->image().isNull());
    // A view without a highlight has a null image, which is how the tests tell which screen holds
    // it.
    EXPECT_TRUE(view(1)->image().isNull());
    const QImage shot = grabDesktop(QStringLiteral("snip-highlight.png"));
    EXPECT_TRUE(near(shot.pixelColor(300, 250), kGreen, 20)) << "the proposed window undimmed";
    // darker(150) divides the brightness by 1.5, so blue 200 becomes 133. With a tolerance of 30,
    // the undimmed 200 would fail.
    EXPECT_TRUE(near(shot.pixelColor(1630, 250), kBlue.darker(150), 30)) << "the other screen dimmed";
    EXPECT_TRUE(near(shot.pixelColor(100, 250), QColor(17, 145, 254), 30)) << "the blue border";

    moveTo({1600, 250}); // over window B on screen 1
    // Window B: (1480, 1024 - 150 - 200, 300, 200), on screen 1 whose y-up origin is (1280, 256).
    EXPECT_TRUE(waitUntil([] { return view(1)->drawingRect() == QRectF(200, 418, 300, 200); }));
    EXPECT_TRUE(waitUntil([] { return view(0)->image().isNull(); })) << "the highlight left screen 0";
    EXPECT_FALSE(view(1)->image().isNull());
    // The controller's rectangle is in coordinates of the whole desktop: the view's (200, 418)
    // plus screen 1's origin (1280, 256) gives (1480, 674).
    EXPECT_EQ(controller(1)->captureWindowRect(), QRectF(1480, 674, 300, 200));
    grabDesktop(QStringLiteral("snip-highlight-screen1.png"));

    moveTo({2200, 700}); // nothing under the pointer on screen 1: the whole screen
    EXPECT_TRUE(waitUntil([] { return view(1)->drawingRect() == QRectF(0, 0, 1024, 768); }))
        << describe(view(1)->drawingRect());
    moveTo({1000, 700}); // back to screen 0
    EXPECT_TRUE(waitUntil([] { return view(0)->drawingRect() == QRectF(0, 0, 1280, 1024); }));
    EXPECT_TRUE(waitUntil([] { return view(1)->image().isNull(); }));
    // Window C covers columns 1100 to 1499 and rows 900 to 1199. Screen 0 ends at column 1279 and
    // row 1023, which leaves 180 x 124 with its bottom at y 0.
    moveTo({1200, 1000}); // window C, proposed clipped to screen 0
    EXPECT_TRUE(waitUntil([] { return view(0)->drawingRect() == QRectF(1100, 0, 180, 124); }))
        << describe(view(0)->drawingRect());

    // After a press the other screen keeps its dim picture without a highlight.
    pressAt({300, 300});
    EXPECT_EQ(manager()->captureState(), kStatePressed);
    // The pointer goes over window B with the button held. Without the press this would highlight
    // B, as it did above.
    dragTo({1600, 250});
    // A fixed wait, since the check is that no highlight appears.
    settle(200);
    EXPECT_TRUE(view(1)->image().isNull());
    EXPECT_EQ(manager()->captureState(), kStateSelecting);
    release();
}

TEST_F(SnipScreenTest, DragSelectsThenHandlesResizeWithTheSizeTip)
{
    moveTo({700, 500});
    startCapture();
    // The press starts on the bare desktop, and the drag makes a new region in place of the
    // proposed whole screen.
    dragSelect({700, 500}, {900, 700});
    ASSERT_EQ(manager()->captureState(), kStateAdjusting);
    // Pixel rows 500 and 700 are y 523 and 323 upwards: the region holds both pixels.
    EXPECT_TRUE(waitUntil([] { return view(0)->drawingRect() == QRectF(700, 323, 201, 201); }));
    ToolContainer *bar = view(0)->toolContainer();
    ASSERT_TRUE(bar);
    EXPECT_TRUE(waitUntil([bar] { return bar->isVisible(); }));
    // Right-aligned with the region, its top 2 points under the region's bottom (Qt row 701).
    EXPECT_EQ(bar->geometry(), QRect(643, 703, 258, 26));
    // The size tip shows during a resize, not while the region rests.
    EXPECT_FALSE(view(0)->tipView()->isVisible());
    settle(100);
    QImage shot = grabDesktop(QStringLiteral("snip-selection.png"));
    // The handle sits halfway along the top edge: columns 700 to 900 give 800, at row 500.
    EXPECT_TRUE(near(shot.pixelColor(800, 500), Qt::white, 30)) << "the top-middle handle";

    // 3 points outside the bottom-right corner grabs handle 7.
    pressAt({904, 703});
    EXPECT_EQ(controller(0)->machine().dragDirection(), 7);
    EXPECT_FALSE(bar->isVisible()) << "the bar hides while the region is pressed";
    dragTo({950, 760});
    // The edges move by as much as the pointer, so the 3 points between pointer and corner stay.
    // From (904, 703) to (950, 760) is 46 right and 57 down: the width grows from 201 to 247, the
    // height from 201 to 258, and the bottom goes from y 323 to 266. The top stays at 524.
    EXPECT_TRUE(waitUntil([] { return view(0)->drawingRect() == QRectF(700, 266, 247, 258); }));
    SimpleLabelView *tip = view(0)->tipView();
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->text(), QStringLiteral("247X258"));
    // Row 760 is y 1024 - 760 - 1 = 263 upwards, so the tip's top is at Qt row 736.
    EXPECT_EQ(tip->geometry().topLeft(), QPoint(950, 1024 - 263 - 25)) << "the tip at the pointer";
    settle(100);
    grabDesktop(QStringLiteral("snip-resize.png"));
    release();
    EXPECT_TRUE(waitUntil([bar] { return bar->isVisible(); }));
    EXPECT_FALSE(tip->isVisible());
}

TEST_F(SnipScreenTest, AnnotatedRegionGoesToTheClipboardAndTheNotification)
{
    moveTo({300, 300});
    startCapture();
    // Qt pixels 300..700 x 300..600: part of window A (rows up to 399, columns up to 499).
    dragSelect({300, 300}, {700, 600});
    ToolContainer *bar = view(0)->toolContainer();
    ASSERT_TRUE(waitUntil([bar] { return bar->isVisible(); }));

    // Choosing a tool changes what a drag in the region does: from here it draws and no longer
    // moves or resizes the region.
    clickAt(buttonCentre(bar->rectButton()));
    ASSERT_EQ(manager()->captureState(), kStateAnnotating);
    EXPECT_EQ(manager()->drawType(), kDrawRect);
    dragSelect({550, 450}, {650, 550});

    clickAt(buttonCentre(bar->arrowButton()));
    EXPECT_EQ(manager()->drawType(), kDrawArrow);
    // Drawn from lower left to upper right. The head is at the end of the drag, (680, 470).
    dragSelect({520, 580}, {680, 470});

    clickAt(buttonCentre(bar->textButton()));
    clickAt({320, 500});
    ASSERT_TRUE(waitUntil([] { return controller(0)->editTextView() != nullptr; }));
    AutoHeightTextView *editor = controller(0)->editTextView();
    EXPECT_EQ(editor->geometry().topLeft(), QPoint(320, 500 - 11)) << "centred on the press";
    // xdotool types into whatever has the focus, so the keys must wait for the editor.
    EXPECT_TRUE(waitUntil([editor] { return editor->hasFocus(); })) << "typing goes into the editor";
    xdotool({QStringLiteral("type"), QStringLiteral("Hi")});
    EXPECT_TRUE(waitUntil([editor] { return editor->toPlainText() == QLatin1String("Hi"); }));
    clickAt({600, 350}); // elsewhere in the region: the editor closes, the text stays
    // The controller lets go of the editor when it closes, so the pointer held here must not be
    // used after this.
    EXPECT_TRUE(waitUntil([] { return controller(0)->editTextView() == nullptr; }));
    settle(150);
    grabDesktop(QStringLiteral("snip-annotated.png"));

    clickAt(buttonCentre(bar->okButton()));
    // The image arrives through the notification. By then the capture must be over and its panels
    // hidden, so the next checks do not wait.
    ASSERT_TRUE(waitUntil([this] { return !m_posted.isEmpty(); }));
    EXPECT_FALSE(manager()->isWorking());
    EXPECT_EQ(visiblePanels(), 0);
    ASSERT_EQ(m_posted.size(), 1);
    const QImage image = m_posted.first();
    image.save(QStringLiteral("/tmp/snip-result.png"));
    // Both end pixels belong to a dragged region: 700 - 300 + 1 = 401 columns and 600 - 300 + 1 =
    // 301 rows.
    EXPECT_EQ(image.size(), QSize(401, 301));
    EXPECT_EQ(QGuiApplication::clipboard()->image(), image) << "the same image on the clipboard";
    // Window A's pixel at (350, 320) is at (50, 20) of the image; the rectangle's top edge at row 451.
    EXPECT_TRUE(near(image.pixelColor(50, 20), kGreen, 20)) << "undimmed, as the window was";
    // Image coordinates are root ones less 300, so the rectangle from (550, 450) to (650, 550)
    // starts at (250, 150). The strip is 20 columns wide, and more than 20 red pixels means more
    // than one full row.
    EXPECT_GT(countNear(image, QRect(290, 148, 20, 6), Qt::red), 20) << "the rectangle's top edge";
    // Just inside the top-left corner, clear of the arrow's shaft: the rectangle is an outline and
    // not filled.
    EXPECT_EQ(countReddish(image, QRect(258, 158, 20, 20)), 0) << "inside the rectangle";
    // The arrow's tip, (680, 470), is at (380, 170) of the image.
    EXPECT_GT(countNear(image, QRect(370, 165, 16, 14), Qt::red), 20) << "the arrow's head";
    // The editor's top-left corner, (320, 489), is at (20, 189) of the image. Thin smoothed
    // strokes are seldom pure red, hence the looser count.
    EXPECT_GT(countReddish(image, QRect(22, 186, 40, 16)), 10) << "the text";
    EXPECT_EQ(countReddish(image, QRect(22, 210, 40, 16)), 0) << "nothing under the text";
}

TEST_F(SnipScreenTest, ClickKeepsTheProposedWindowAndOKGivesTheKeyboardBack)
{
    QWidget owner;
    owner.setGeometry(600, 600, 200, 100);
    owner.show();
    owner.activateWindow();
    // The owner must hold the keyboard before the capture starts, or there would be nothing to
    // give back at the end.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    moveTo({200, 200});
    startCapture();
    EXPECT_TRUE(waitUntil([] { return QApplication::activeWindow() == controller(0)->window(); }))
        << "the panel under the pointer takes the keyboard";
    // A press and release without a move takes the proposed window as the region.
    clickAt({200, 200});
    EXPECT_EQ(manager()->captureState(), kStateAdjusting);
    EXPECT_TRUE(waitUntil([] { return view(0)->drawingRect() == QRectF(100, 624, 400, 300); }));
    ToolContainer *bar = view(0)->toolContainer();
    ASSERT_TRUE(waitUntil([bar] { return bar->isVisible(); }));
    // The window's right edge is 100 + 400 = 500, and so is the bar's, 242 + 258. Its top is 2
    // below the window's bottom edge at 400.
    EXPECT_EQ(bar->geometry(), QRect(242, 402, 258, 26)) << "under the window, right-aligned";
    clickAt(buttonCentre(bar->okButton()));
    ASSERT_TRUE(waitUntil([this] { return !m_posted.isEmpty(); }));
    // A proposed window keeps its exact 400 x 300, with no extra pixel as after a drag.
    EXPECT_EQ(m_posted.first().size(), kWindowA.size());
    EXPECT_TRUE(near(m_posted.first().pixelColor(200, 150), kGreen, 20));
    EXPECT_TRUE(waitUntil([&owner] { return owner.isActiveWindow(); })) << "the keyboard goes back";
}

TEST_F(SnipScreenTest, DoubleClickCapturesTheProposedWindowOnTheSecondScreen)
{
    moveTo({1600, 250});
    startCapture();
    // The double click takes what is proposed at that moment, so the highlight has to be on window
    // B first.
    EXPECT_TRUE(waitUntil([] { return view(1)->drawingRect() == QRectF(200, 418, 300, 200); }));
    // One xdotool call keeps the clicks 80 ms apart, close enough for Qt to see a double click.
    xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
             QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
    ASSERT_TRUE(waitUntil([this] { return !m_posted.isEmpty(); }));
    const QImage image = m_posted.first();
    EXPECT_EQ(image.size(), kWindowB.size());
    EXPECT_TRUE(near(image.pixelColor(150, 100), kBlue, 20));
    // The highlight's blue border runs along the window's edge, so a pixel near the corner would
    // show it if it had come into the image.
    EXPECT_TRUE(near(image.pixelColor(2, 2), kBlue, 20)) << "the window's own pixels, not the border";
}

TEST_F(SnipScreenTest, EscCancelScreenAndWorkspaceChangesPostNothing)
{
    // One way to end a capture: how names it in failure messages, end does it from outside, and
    // restore undoes what would disturb the next round.
    struct Ending
    {
        const char *how;
        std::function<void()> end;
        std::function<void()> restore;
    };
    const auto nothing = [] {};
    const Ending endings[] = {
        {"Esc",
         [] {
             xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
         },
         nothing},
        {"the cancel button", [] { clickAt(buttonCentre(view(0)->toolContainer()->cancelButton())); },
         nothing},
        {"a screen change",
         [] {
             // Moves the second screen 100 pixels down while the capture is open, which changes
             // its geometry.
             run(QStringLiteral("xrandr"), {QStringLiteral("--output"), QStringLiteral("DUMMY1"),
                                            QStringLiteral("--pos"), QStringLiteral("1280x100")});
         },
         [] {
             run(QStringLiteral("xrandr"), {QStringLiteral("--output"), QStringLiteral("DUMMY1"),
                                            QStringLiteral("--pos"), QStringLiteral("1280x0")});
             // Qt learns of the move through an event. The next round and the SetUp of later tests
             // count on the screen being at (1280, 0) again.
             waitUntil(
                 [] { return QGuiApplication::screens().at(1)->geometry().topLeft() == QPoint(1280, 0); });
         }},
        {"a workspace change",
         [] {
             // Writes the root window's current desktop number directly, as a window manager does
             // on a switch. 32c stands for a 32-bit cardinal.
             run(QStringLiteral("xprop"),
                 {QStringLiteral("-root"), QStringLiteral("-f"), QStringLiteral("_NET_CURRENT_DESKTOP"),
                  QStringLiteral("32c"), QStringLiteral("-set"), QStringLiteral("_NET_CURRENT_DESKTOP"),
                  QStringLiteral("1")});
         },
         nothing},
    };
    for (const Ending &ending : endings) {
        moveTo({700, 500});
        startCapture();
        // A finished region brings up the tool bar, which the cancel button's round needs. The
        // others use the same state, so each ending meets an adjusted region.
        dragSelect({700, 500}, {900, 700});
        ASSERT_TRUE(waitUntil([] { return view(0)->toolContainer()->isVisible(); })) << ending.how;
        ending.end();
        expectEndedWithoutResult(ending.how);
        ending.restore();
        settle(100);
    }
}

TEST_F(SnipScreenTest, StartingTwiceGivesOneCaptureAndEndingTwiceEndsItOnce)
{
    startCapture();
    // Called on the manager while the first capture is open: the controllers stay at two and no
    // second pair of panels appears.
    manager()->startCapture();
    EXPECT_EQ(manager()->windowControllerArray().size(), 2);
    settle(100);
    EXPECT_EQ(visiblePanels(), 2);
    manager()->endCapture(QImage());
    // The second call finds no open capture and must do nothing.
    manager()->endCapture(QImage());
    expectEndedWithoutResult("endCapture with nothing, twice");
    // An image passed while no capture is open is dropped.
    QImage stray(10, 10, QImage::Format_RGB32);
    stray.fill(Qt::red);
    manager()->endCapture(stray);
    settle(100);
    EXPECT_TRUE(m_posted.isEmpty());
}

TEST_F(SnipScreenTest, WarningDialogEndsAnOpenCaptureWithoutAResult)
{
    // The dialog class keeps this pointer statically and ends the manager's capture when a dialog
    // is presented. It is set back to null at the end so that it does not carry over into other
    // tests.
    QVWarningViewController::setSnipManager(manager());
    QWidget presenter;
    presenter.setGeometry(200, 200, 300, 200);
    presenter.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&presenter));
    startCapture();
    dragSelect({700, 500}, {900, 700});
    // The QPointer turns null if the dialog is deleted meanwhile, which the check before
    // dismissController relies on.
    QPointer<QVWarningViewController> dialog = new QVWarningViewController;
    dialog->setMessage(QStringLiteral("确定退出当前教室吗？"));
    dialog->presentAsModalWindow(&presenter);
    // Checked without spinning the event loop: presenting the dialog must itself have ended the
    // capture.
    EXPECT_FALSE(manager()->isWorking());
    expectEndedWithoutResult("a warning dialog");
    if (dialog)
        dialog->dismissController();
    settle(100);
    QVWarningViewController::setSnipManager(nullptr);
}
