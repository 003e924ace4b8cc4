/*
 * Plays an animation through its view's player, restarts it, asks for a missing one, renders a
 * single frame and resizes the view, then compares controls built by a generated form with ones
 * built in code. The play tests gather each completion value in a list captured by reference and
 * wait on the size of that list. The frame test needs no window, as it reads the pixels of the
 * image it gets back. In the form test awakeFromUi has to follow setupUi before borders and pixels
 * are read.
 */
#include "ControlTestSupport.h"
#include "Eventually.h"
#include "TimerOrder.h"

#include "ui_ControlsForm.h"

#include "Corvalo/CustomView/Decorative/QVHeadView.h"
#include "Corvalo/CustomView/QVAnimationView/QVAnimationView.h"
#include "Corvalo/CustomView/QVAnimationView/QVLottiePlayer.h"
#include "Corvalo/CustomView/QVButton/QVTextButton.h"

using namespace ControlTest;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Any alpha above 0 counts, so a faint antialiased edge is enough. QRect's bottom() and right()
// are inclusive, hence the <=, and an empty area gives false. The area has to lie inside the
// image.
bool hasOpaquePixel(const QImage &image, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y).alpha() > 0)
                return true;
        }
    }
    return false;
}

} // namespace

TEST(QVAnimationViewTest, FlowerPlaysOnceAndReportsCompletionOnce)
{
    QVAnimationView view;
    view.resize(200, 200);
    QVLottiePlayer *player = view.lottieLogo();
    ASSERT_TRUE(player->isLoaded());
    EXPECT_EQ(player->animationName(), u"flower"_s);
    EXPECT_GT(player->totalFrames(), 1);
    EXPECT_GT(player->frameRate(), 0);

    QList<bool> completions;
    player->playWithCompletion([&](bool finished) { completions << finished; });
    EXPECT_TRUE(player->isAnimationPlaying());
    ASSERT_EQ_EVENTUALLY_WITHIN(completions.size(), 1, 10000);
    EXPECT_TRUE(completions.first());
    EXPECT_FALSE(player->isAnimationPlaying());
    // Frames count from 0, and a finished play rests on the last one instead of going back to the
    // start.
    EXPECT_EQ(player->currentFrame(), player->totalFrames() - 1);
    // Once: no more calls and no more frames afterwards.
    ASSERT_TRUE(timerorder::passTimers(300ms));
    EXPECT_EQ(completions.size(), 1);
    EXPECT_EQ(player->currentFrame(), player->totalFrames() - 1);
}

TEST(QVAnimationViewTest, RestartingEndsTheEarlierPlayWithNo)
{
    QVAnimationView view;
    QList<QString> calls;
    view.lottieLogo()->playWithCompletion(
        [&](bool finished) { calls << (finished ? u"first yes"_s : u"first no"_s); });
    view.lottieLogo()->playWithCompletion(
        [&](bool finished) { calls << (finished ? u"second yes"_s : u"second no"_s); });
    // Nothing has waited yet: the second call itself ended the first play and reported false
    // before returning.
    EXPECT_EQ(calls, QList<QString>{u"first no"_s});
    ASSERT_EQ_EVENTUALLY_WITHIN(calls.size(), 2, 10000);
    EXPECT_EQ(calls.last(), u"second yes"_s);
}

TEST(QVAnimationViewTest, MissingAnimationCompletesAtOnceWithNo)
{
    QVLottiePlayer player(u"no-such-animation"_s);
    EXPECT_FALSE(player.isLoaded());
    QList<bool> completions;
    player.playWithCompletion([&](bool finished) { completions << finished; });
    // No wait here, so the callback must have run inside playWithCompletion.
    EXPECT_EQ(completions, QList<bool>{false});
}

TEST(QVAnimationViewTest, FlowerIsCentredAndScaledToFit)
{
    QVLottiePlayer player(u"flower"_s);
    const qint64 middle = player.totalFrames() / 2;
    const QImage wide = player.renderFrame(middle, QSize(400, 200));
    // Fitted into 200 x 200 in the middle: the bands at the sides stay empty.
    EXPECT_FALSE(hasOpaquePixel(wide, QRect(0, 0, 95, 200)));
    // The 200 wide square covers x 100 to 299. Each checked band is 95 wide, which leaves 5 pixels
    // of slack next to the picture.
    EXPECT_FALSE(hasOpaquePixel(wide, QRect(305, 0, 95, 200)));
    EXPECT_TRUE(hasOpaquePixel(wide, QRect(150, 50, 100, 100)));
    EXPECT_GT(wide.pixelColor(200, 90).alpha(), 0);
}

TEST(QVAnimationViewTest, PlayerFollowsTheViewsSize)
{
    QVAnimationView view;
    // A hidden widget gets its resize event only once it is shown. With the view on screen, the
    // geometry can be read right after each resize.
    view.show();
    view.resize(150, 90);
    EXPECT_EQ(view.lottieLogo()->geometry(), QRect(0, 0, 150, 90));
    view.resize(60, 300);
    EXPECT_EQ(view.lottieLogo()->geometry(), QRect(0, 0, 60, 300));
}

TEST(InterfaceFileTest, ControlsFromAFormMatchThoseFromCode)
{
    QWidget form;
    Ui::ControlsForm ui;
    ui.setupUi(&form);
    // A button that only ran its constructor has border width 0 and radius 0, so the values
    // checked below depend on this load step.
    ui.textButton->awakeFromUi();
    form.show();

    QVAnimationView code;
    EXPECT_EQ(ui.flower->lottieLogo()->animationName(), code.lottieLogo()->animationName());
    EXPECT_TRUE(ui.flower->lottieLogo()->isLoaded());
    EXPECT_EQ(ui.flower->lottieLogo()->geometry(), QRect(0, 0, 120, 120));

    // From a form the text button draws a 1-point border with corners of radius 5.
    EXPECT_EQ(ui.textButton->borderWidth(), 1);
    EXPECT_EQ(ui.textButton->cornerRadius(), 5);
    const QImage image = render(ui.textButton);
    // x 0 is the 1-pixel border on the left edge; the wide tolerance allows for antialiasing.
    EXPECT_TRUE(sameColor(pixelAt(image, 0, 16), QColor(0x1e, 0x93, 0xfa), 40));
    EXPECT_EQ(pixelAt(image, 0, 0).alpha(), 0);
    // Just inside the border nothing is filled, as in the states Off and Mixed; On would give blue
    // here.
    EXPECT_EQ(pixelAt(image, 6, 16).alpha(), 0);

    EXPECT_EQ(ui.head->identifier(), u"Up"_s);
}
