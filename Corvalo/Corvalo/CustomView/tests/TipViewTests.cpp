/*
 * Follows a QVTipView from its layout through showing and showing again to its own deletion. A tip
 * is made without a parent, becomes a child of the host it is shown over, and deletes itself
 * later, so the tests that wait for this hold it in a QPointer. The display time comes from the
 * global QVTimings, which the ShortTipTime tests shorten and one test leaves as it is.
 */
#include "ControlTestSupport.h"
#include "Eventually.h"
#include "TimerOrder.h"

#include "Corvalo/CustomView/QVTipView/QVTipView.h"
#include "Corvalo/QVAppManager/QVTimings/QVTimings.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QTimer>

using namespace ControlTest;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A short display time for the tests that wait for the tip to go.
class ShortTipTime : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Starts from a copy of the current timings, so the display time is the one value that
        // changes.
        QVTimings timings = QVTimings::current();
        timings.tipDisplay = std::chrono::milliseconds(200);
        QVTimings::replace(timings);
    }
    // The timings are global: without the reset, the test that measures the real three seconds
    // would depend on the order of the tests.
    void TearDown() override { QVTimings::reset(); }
};

} // namespace

TEST(QVTipViewTest, LayoutTable)
{
    struct Case
    {
        QSizeF host;
        double textWidth;
        QRectF capsule, text;
    };
    // The capsule is the text width plus 60 by 38, centred in the host: (400 - 160) / 2 = 120 and
    // (300 - 38) / 2 = 131. The text lies 30 in and 10 down from the capsule's corner. The same
    // sums give negative positions when the host is too small: (200 - 360) / 2 = -80.
    const Case cases[] = {
        {{400, 300}, 100, {120, 131, 160, 38}, {150, 141, 100, 18}},
        // Never wrapped or shortened: a text wider than the host still gets its width plus 60.
        {{200, 100}, 300, {-80, 31, 360, 38}, {-50, 41, 300, 18}},
        {{0, 0}, 40, {-50, -19, 100, 38}, {-20, -9, 40, 18}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.textWidth);
        const QVTipView::Layout layout = QVTipView::layoutFor(c.host, c.textWidth);
        EXPECT_EQ(layout.capsule, c.capsule);
        EXPECT_EQ(layout.text, c.text);
    }
}

TEST(QVTipViewTest, ShowsTheTextOnAHalfBlackCapsuleOverTheHost)
{
    KeyWindow window;
    QWidget host(&window);
    host.setGeometry(0, 0, 400, 300);
    host.show();
    auto *tip = new QVTipView;
    tip->setTipText(u"老师已将你下麦"_s);
    tip->showWithView(&host);
    EXPECT_EQ(tip->parentWidget(), &host);
    EXPECT_EQ(tip->geometry(), host.rect());
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->tipTextField()->text(), u"老师已将你下麦"_s);
    EXPECT_EQ(tip->tipTextField()->palette().color(QPalette::WindowText), QColor(Qt::white));
    const QRectF capsule = tip->backgroudLayer();
    EXPECT_EQ(capsule.height(), 38);
    EXPECT_EQ(capsule.width(), tip->tipTextField()->width() + 60);
    EXPECT_EQ(capsule.center(), QPointF(200, 150));

    const QImage image = render(tip);
    // 20 in from the capsule's left edge is still before the text, which starts at 30, so no
    // letter can cover the sampled pixel.
    EXPECT_TRUE(sameColor(pixelAt(image, int(capsule.left()) + 20, 150), QColor(0, 0, 0, 128), 2));
    EXPECT_EQ(pixelAt(image, 10, 10).alpha(), 0);
    // The test ends long before the display time does. Deleting the tip also takes it out of its
    // host, so it is not deleted twice.
    delete tip;
}

TEST(QVTipViewTest, BlankTextShowsNothingAndRemovesATipOnShow)
{
    KeyWindow window;
    QPointer<QVTipView> tip = new QVTipView;
    tip->setTipText(u"已举手"_s);
    tip->showWithView(&window);
    ASSERT_TRUE(tip->isVisible());
    // Not empty, but nothing is left of it once white space is trimmed.
    tip->setTipText(u" \n"_s);
    tip->showWithView(&window);
    EXPECT_FALSE(tip->isVisible());
    EXPECT_EQ(tip->parentWidget(), nullptr);
    // The tip is hidden and without a parent at once, while its deletion may come later from the
    // event loop.
    ASSERT_EVENTUALLY(tip.isNull());
}

TEST(QVTipViewTest, DismissesItselfAfterThreeSecondsWhileAModalDialogRuns)
{
    // The real display time.
    KeyWindow window;
    QPointer<QVTipView> tip = new QVTipView;
    tip->setTipText(u"网络异常"_s);
    tip->showWithView(&window);
    QDialog dialog(&window);
    dialog.setWindowModality(Qt::ApplicationModal);
    bool shownAfterTwoSeconds = false;
    bool goneAfterThreeSeconds = false;
    // The two looks lie on either side of the three seconds, at 2.5 and 3.3. They must be set up
    // before exec(), which does not return until the second one accepts the dialog.
    QTimer::singleShot(2500, &dialog, [&] { shownAfterTwoSeconds = !tip.isNull() && tip->isVisible(); });
    QTimer::singleShot(3300, &dialog, [&] {
        goneAfterThreeSeconds = tip.isNull() || !tip->isVisible();
        dialog.accept();
    });
    dialog.exec();
    EXPECT_TRUE(shownAfterTwoSeconds);
    EXPECT_TRUE(goneAfterThreeSeconds);
    ASSERT_EVENTUALLY(tip.isNull());
}

TEST_F(ShortTipTime, ShowingAgainRestartsTheTime)
{
    KeyWindow window;
    QPointer<QVTipView> tip = new QVTipView;
    // Shown again after 120 ms of its 200, it is still up 120 ms after that: 240 ms in.
    bool shownAgain = false, upLater = false;
    QString textLater;
    qsizetype labelsLater = 0;
    // The tip is shown at 0, again at 120 ms and looked at near 240 ms. Had the first time kept
    // running, it would be gone at 200; restarted, it lasts until about 320.
    timerorder::lookAfter(120ms, [&] {
        timerorder::lookAfter(120ms, [&] {
            upLater = !tip.isNull() && tip->isVisible();
            // The text and labels are read while the tip still exists; otherwise the pointer is
            // null and upLater stays false.
            if (upLater) {
                textLater = tip->tipTextField()->text();
                labelsLater = tip->findChildren<QLabel *>().size();
            }
        });
        // A tip that went too early leaves shownAgain false, so the test fails below instead of
        // using a null pointer.
        if (tip.isNull())
            return;
        tip->setTipText(u"二二"_s);
        tip->showWithView(&window);
        shownAgain = true;
    });
    tip->setTipText(u"一"_s);
    tip->showWithView(&window);
    // This wait comes before the other checks because the timers fill in their values while it
    // runs.
    ASSERT_EVENTUALLY(tip.isNull());
    EXPECT_TRUE(shownAgain);
    EXPECT_TRUE(upLater);
    EXPECT_EQ(textLater, u"二二"_s);
    // One label means that showing again reuses it and does not stack a second one on top.
    EXPECT_EQ(labelsLater, 1);
}

TEST_F(ShortTipTime, WithoutAHostNothingShowsAndTheTipStillGoes)
{
    // No window is active here.
    if (QApplication::activeWindow())
        QApplication::activeWindow()->close();
    QApplication::setActiveWindow(nullptr);
    QPointer<QVTipView> tip = new QVTipView;
    tip->setTipText(u"提示"_s);
    tip->showTip();
    EXPECT_FALSE(tip->isVisible());
    // With no host to cover, the tip gets no size.
    EXPECT_EQ(tip->geometry().size(), QSize(0, 0));
    ASSERT_EVENTUALLY(tip.isNull());
}
