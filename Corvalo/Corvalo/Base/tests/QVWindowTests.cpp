/*
 * Drives a shown QVWindow with simulated mouse and keyboard input to check its button row, hover,
 * full screen, quitting and the choice of main window, then covers the two controller bases. The
 * fixture gives each test a fresh window. Its teardown resets the abnormal flag and the hover
 * flag, because both outlive the window and would leak into the next test. QuitSpy catches quit
 * requests at the application object, so the tests can count them without ending the run.
 */
#include "Corvalo/Base/QVTitleButton.h"
#include "Corvalo/Base/QVViewController.h"
#include "Corvalo/Base/QVWindow.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Counts the quit requests that reach the application.
class QuitSpy : public QObject
{
public:
    QuitSpy() { qApp->installEventFilter(this); }
    ~QuitSpy() override { qApp->removeEventFilter(this); }
    int requests = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A filter on the application object sees the events of other objects too, so the receiver
        // is checked as well.
        if (watched == qApp && event->type() == QEvent::Quit) {
            ++requests;
            return true;
        }
        return false;
    }
};

class QVWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(800, 600);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        QVApp::sharedApp().setIsAbnormal(false);
        window.setIsHover(false);
    }

    QList<QVTitleButton::State> states() const
    {
        return {window.closeButton()->drawState(), window.minButton()->drawState(),
                window.maxButton()->drawState()};
    }

    QVWindow window;
};

TEST_F(QVWindowTest, ButtonsSitTwelvePointsBelowTheTopEdgeInARow)
{
    // Two heights show that the y of 12 is measured from the top edge and does not shift with the
    // window's size.
    for (const QSize size : {QSize(800, 600), QSize(1024, 700)}) {
        window.resize(size);
        EXPECT_EQ(window.closeButton()->mapTo(&window, QPoint(0, 0)), QPoint(14, 12));
        EXPECT_EQ(window.minButton()->mapTo(&window, QPoint(0, 0)), QPoint(34, 12));
        EXPECT_EQ(window.maxButton()->mapTo(&window, QPoint(0, 0)), QPoint(54, 12));
    }
}

TEST_F(QVWindowTest, PointerOverOneButtonLightsAllThree)
{
    using State = QVTitleButton::State;
    // Starts outside the buttons, so that the next move really enters their area.
    QTest::mouseMove(&window, QPoint(300, 300));
    EXPECT_EQ(states(), (QList<State>{State::Normal, State::Normal, State::Normal}));
    // (7, 8) is the middle of a 14 x 16 button.
    QTest::mouseMove(window.minButton(), QPoint(7, 8));
    EXPECT_EQ(states(), (QList<State>{State::Rollover, State::Rollover, State::Rollover}));
    QTest::mouseMove(&window, QPoint(300, 300));
    EXPECT_EQ(states(), (QList<State>{State::Normal, State::Normal, State::Normal}));
}

TEST_F(QVWindowTest, NoHoverWhileAbnormal)
{
    QVApp::sharedApp().setIsAbnormal(true);
    QTest::mouseMove(window.maxButton(), QPoint(7, 8));
    EXPECT_FALSE(QVWindow::isHover());
    EXPECT_EQ(window.closeButton()->drawState(), QVTitleButton::State::Normal);
}

TEST_F(QVWindowTest, FullScreenHidesTheButtonsAndLeavingShowsThem)
{
    window.toggleFullScreen();
    EXPECT_TRUE(window.buttonHidden());
    // The buttons are hidden through their parent area, which is enough to make isVisible false
    // for them.
    EXPECT_FALSE(window.closeButton()->isVisible());
    EXPECT_FALSE(window.maxButton()->isVisible());
    window.toggleFullScreen();
    EXPECT_FALSE(window.buttonHidden());
    EXPECT_TRUE(window.minButton()->isVisible());
}

TEST_F(QVWindowTest, CloseButtonAndCtrlQAskTheApplicationToQuit)
{
    QuitSpy spy;
    QTest::mouseClick(window.closeButton(), Qt::LeftButton);
    // The quit event is posted, not sent, so it arrives only once events are processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.requests, 1);
    EXPECT_TRUE(window.isVisible()) << "the close button does not merely close the window";

    // A shortcut fires only in the active window.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    QCoreApplication::processEvents();
    // The count is cumulative: one request from the button and one from the shortcut.
    EXPECT_EQ(spy.requests, 2);
}

TEST_F(QVWindowTest, ClosingFromCodeOnlyClosesTheWindow)
{
    QuitSpy spy;
    // A close from code is not spontaneous, so closeEvent lets it through without asking to quit.
    window.close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(spy.requests, 0);
}

TEST_F(QVWindowTest, MainWindowIsTheOneShownLast)
{
    QVWindow other;
    other.show();
    // Showing the window records it at once, so there is no need to wait for its activation.
    EXPECT_EQ(QVWindow::mainWindow(), &other);
    other.close();
    // The closed window still exists, so it is the visibility check in mainWindow that rules it
    // out.
    EXPECT_EQ(QVWindow::mainWindow(), &window);
}

TEST(QVViewController, FullWindowControllerIsWhite)
{
    QVViewController controller;
    controller.resize(50, 50);
    controller.show();
    // The show alone loaded the view; loadView was not called here.
    EXPECT_TRUE(controller.isViewLoaded());
    EXPECT_EQ(controller.grab().toImage().pixelColor(25, 25), QColor(Qt::white));
}

TEST(QVModalViewController, OpensClosableWithoutTitleAndWithNoFieldFocused)
{
    QWidget presenter;
    presenter.show();
    auto *modal = new QVModalViewController;
    auto *field = new QLineEdit(modal);
    new QVBoxLayout(modal);
    modal->layout()->addWidget(field);
    modal->resize(300, 200);
    modal->presentAsModalWindow(&presenter);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(modal));
    // Lets pending activation and focus events run, since these could still hand the focus to the
    // field.
    QCoreApplication::processEvents();

    const Qt::WindowFlags flags = modal->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(modal->minimumSize(), modal->maximumSize()) << "not resizable";
    EXPECT_TRUE(modal->windowTitle().isEmpty());
    EXPECT_FALSE(field->hasFocus());

    modal->dismiss();
    EXPECT_FALSE(modal->isVisible());
    // Closing only hides the modal. Deleting it here also removes it from the presenter's
    // children, so the presenter does not delete it again.
    delete modal;
}

} // namespace
