/*
 * Tests the loading overlay and the progress view by their geometry, painted pixels and animation
 * state. The overlay marks the shared application object abnormal for as long as it exists, and a
 * button's hover cursor follows that flag. The progress view computes its shapes in a box whose y
 * axis points up, while widgets and rendered images count y downwards, so expected values are
 * turned over with the box height where the two meet. Animated values are waited for through the
 * event loop.
 */
#include "ControlTestSupport.h"
#include "Eventually.h"

#include "Corvalo/CustomView/Common/QVControlSupport.h"
#include "Corvalo/CustomView/QVButton/QVButton.h"
#include "Corvalo/CustomView/QVLoadingView/QVLoadingView.h"
#include "Corvalo/CustomView/QVProgressView/QVProgressView.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QVariantAnimation>

#include <cmath>

using namespace ControlTest;
using namespace Qt::StringLiterals;

TEST(QVLoadingViewTest, AbnormalFromCreationToDestruction)
{
    KeyWindow window;
    QVButton button(u"进入"_s, &window);
    // The flag is shared by the whole program, so a state left over from elsewhere would make the
    // checks below meaningless.
    ASSERT_FALSE(QVApp::sharedApp().isAbnormal());
    auto *overlay = new QVLoadingView;
    // Abnormal before it is even shown.
    EXPECT_TRUE(QVApp::sharedApp().isAbnormal());
    sendEnter(&button);
    EXPECT_EQ(cursorOf(&button), Qt::ArrowCursor);
    sendLeave(&button);

    delete overlay;
    EXPECT_FALSE(QVApp::sharedApp().isAbnormal());
    sendEnter(&button);
    EXPECT_EQ(cursorOf(&button), Qt::PointingHandCursor);
}

TEST(QVLoadingViewTest, SquareTitleAndRingInTheMiddle)
{
    QWidget host;
    host.resize(400, 300);
    QVLoadingView overlay(&host);
    overlay.resize(host.size());
    host.show();
    // Centred by half of the free space: (400 - 150) / 2 = 125 and (300 - 150) / 2 = 75. The
    // resize below gives 225 and 175 in the same way.
    EXPECT_EQ(overlay.circleView()->geometry(), QRect(125, 75, 150, 150));
    EXPECT_EQ(overlay.title()->text(), u"正在进入..."_s);
    EXPECT_EQ(overlay.title()->palette().color(QPalette::WindowText), QColor(0x1e, 0x93, 0xfa));
    EXPECT_EQ(overlay.title()->alignment(), Qt::AlignCenter);

    overlay.resize(600, 500);
    EXPECT_EQ(overlay.circleView()->geometry(), QRect(225, 175, 150, 150));

    const QImage image = render(&overlay);
    // Outside the square the covered content shows; inside, grey at half alpha.
    EXPECT_EQ(pixelAt(image, 10, 10).alpha(), 0);
    EXPECT_TRUE(sameColor(pixelAt(image, 232, 250), QColor(128, 128, 128, 128), 4));
}

TEST(QVLoadingViewTest, TheTitleLiesInsideTheRingNotOverIt)
{
    QWidget host;
    host.resize(400, 300);
    QVLoadingView overlay(&host);
    overlay.resize(host.size());
    host.show();
    // The ring's inner edge (a 4-wide stroke 2 inside the picture's edge) encloses the whole line.
    const QSizeF ring = QVControl::imageNamed(u"圈圈"_s).deviceIndependentSize();
    const QFontMetrics metrics(overlay.title()->font());
    const QSizeF text(metrics.horizontalAdvance(overlay.title()->text()), metrics.height());
    // The stroke covers 2 to 6 from the picture's edge, hence the 6. Half the text's diagonal must
    // be shorter than this radius for its corners to lie inside the circle.
    const qreal inner = ring.width() / 2 - 6;
    EXPECT_LT(std::hypot(text.width() / 2, text.height() / 2), inner);
    // In the picture: along the text's top line, from the text's end to the ring's inner edge, the
    // square's grey only, neither the ring's arc nor its track.
    const QImage image = render(overlay.circleView());
    // 75 is the centre of the 150-pixel square. The scan runs along the text's top line and
    // compares with its own first pixel, so it needs no fixed colour.
    const int y = 75 - int(text.height() / 2);
    const int from = 75 + int(text.width() / 2) + 1;
    for (int x = from; x < 75 + int(inner) - 1; ++x)
        EXPECT_TRUE(sameColor(pixelAt(image, x, y), pixelAt(image, from, y), 8)) << x;
}

TEST(QVLoadingViewTest, RingTurnsClockwiseWithoutEnd)
{
    QVLoadingView overlay;
    QVariantAnimation *ring = overlay.ringAnimation();
    EXPECT_EQ(ring->state(), QAbstractAnimation::Running);
    EXPECT_EQ(ring->loopCount(), -1);
    EXPECT_EQ(ring->duration(), 1500);
    EXPECT_EQ(ring->startValue().toDouble(), 0.0);
    EXPECT_EQ(ring->endValue().toDouble(), 360.0);
    // A running state alone would not show that the animation drives the angle, so the angle
    // itself has to move.
    const double before = overlay.ringAngle();
    EXPECT_TRUE(QTest::qWaitFor([&] { return overlay.ringAngle() != before; }));
}

TEST(QVLoadingViewTest, SwallowsClicksEverywhere)
{
    KeyWindow window;
    QPushButton beneath(u"beneath"_s, &window);
    beneath.setGeometry(0, 0, 600, 400);
    QSignalSpy clicked(&beneath, &QPushButton::clicked);
    QVLoadingView overlay(&window);
    overlay.setGeometry(0, 0, 600, 400);
    overlay.show();
    // The overlay's square starts at (225, 125) with sides of 150, so (5, 5) tests the clear area
    // outside it and the other two points the middle.
    for (QPoint at : {QPoint(5, 5), QPoint(300, 200), QPoint(300, 205)}) {
        SCOPED_TRACE(at.x());
        QWidget *hit = window.childAt(at);
        ASSERT_NE(hit, &beneath);
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&window, at));
    }
    EXPECT_EQ(clicked.count(), 0);
}

TEST(QVProgressViewTest, GeometryTable)
{
    // The numbers in the box's y-up coordinates, and where they land in Qt's.
    struct Case
    {
        QSize view;
        QRect box;
        QRectF trackRect;
        double radius;
        QPointF ringCentre; // y from the box's bottom edge
        double barY;        // the bar's line, y from the box's bottom edge
    };
    // The track is 80 lower than the box: 150 - 80 = 70 and 120 - 80 = 40. The radius is half of
    // what remains after 5: (70 - 5) / 2 = 32.5 and (40 - 5) / 2 = 17.5. The offset of 30 enters
    // the ring's centre twice, through the path and through the frame: 30 + 30 + 70 / 2 = 95. The
    // bar lies at the track's height less 2.5, which gives 67.5 and 37.5.
    const Case cases[] = {
        {{400, 300}, {125, 75, 150, 150}, {0, 30, 150, 70}, 32.5, {75, 95}, 67.5},
        {{100, 120}, {0, 0, 100, 120}, {0, 30, 100, 40}, 17.5, {50, 80}, 37.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.view.width());
        QVProgressView progress(QRect(QPoint(), c.view));
        EXPECT_EQ(progress.backgroundView()->geometry(), c.box);
        EXPECT_EQ(progress.trackRect(), c.trackRect);

        const QVProgressView::Shape &ring = progress.progressLayer();
        EXPECT_EQ(ring.frame, c.trackRect);
        const QRectF bounds = ring.path.boundingRect();
        EXPECT_NEAR(bounds.width() / 2, c.radius, 0.01);
        // The path lies in the shape's own coordinates, offset by the shape's frame in the box.
        const QPointF centre = bounds.center() + ring.frame.topLeft();
        EXPECT_NEAR(centre.x(), c.ringCentre.x(), 0.01);
        EXPECT_NEAR(centre.y(), c.ringCentre.y(), 0.01);
        EXPECT_EQ(progress.trackLayer().path, ring.path);

        // The percentage above the message: frames in y-up, widgets in Qt's y-down.
        const double bh = c.box.height();
        EXPECT_EQ(progress.progressTextFrame(), QRectF(0, 30, c.box.width(), bh / 2));
        // A y-up frame at y with height h starts at box height - y - h in Qt. In the first row the
        // message, 30 high and 10 from the bottom, gives 150 - 10 - 30 = 110; the percentage gives
        // 150 - 30 - 75 = 45.
        EXPECT_EQ(progress.messegText()->geometry(), QRectF(10, bh - 40, c.box.width() - 20, 30).toRect());
        EXPECT_EQ(progress.progressText()->geometry(),
                  QRectF(0, bh - 30 - bh / 2, c.box.width(), bh / 2).toRect());

        progress.setProgressViewStyle(1);
        QCoreApplication::processEvents();
        const QVProgressView::Shape &bar = progress.progressLayer();
        const double barInBox = bar.frame.y() + bar.path.pointAtPercent(0).y();
        EXPECT_NEAR(barInBox, c.barY, 0.01);
        EXPECT_EQ(bar.path.pointAtPercent(0).x(), 0);
        EXPECT_EQ(bar.path.pointAtPercent(1).x(), c.box.width());
    }
}

TEST(QVProgressViewTest, RingRunsClockwiseOnTheScreenFromTheStartAngle)
{
    QWidget host;
    QVProgressView progress(QRect(0, 0, 400, 300), &host);
    progress.setProgressTintColor(Qt::red);
    progress.setTrackTintColor(Qt::transparent);
    // A quarter from angle 0 (the right of the centre) clockwise ends at the bottom on the screen.
    progress.setProgress(0.25);
    QImage image = render(progress.backgroundView());
    // Ring centre at (75, 150 - 95) in Qt's box coordinates, radius 32.5.
    const int cx = 75, cy = 55;
    // An offset of (23, 23) is about 32.5 long, so this pixel lies on the ring halfway along the
    // lower right quarter; cy - 23 mirrors it into the upper right. The tolerance allows for
    // antialiasing.
    EXPECT_TRUE(sameColor(pixelAt(image, cx + 23, cy + 23), Qt::red, 60));
    EXPECT_FALSE(sameColor(pixelAt(image, cx + 23, cy - 23), Qt::red, 60));

    progress.setClockwise(false);
    image = render(progress.backgroundView());
    EXPECT_TRUE(sameColor(pixelAt(image, cx + 23, cy - 23), Qt::red, 60));
    EXPECT_FALSE(sameColor(pixelAt(image, cx + 23, cy + 23), Qt::red, 60));
    // The box itself: black at alpha 0.85.
    EXPECT_TRUE(sameColor(pixelAt(image, 5, 75), QColor(0, 0, 0, 217), 3));
}

TEST(QVProgressViewTest, PercentageTexts)
{
    struct Case
    {
        double progress;
        const char *text;
    };
    QVProgressView progress(QRect(0, 0, 200, 200));
    EXPECT_EQ(progress.progressText()->text(), u"0%"_s);
    // 0.456 and 0.454 show that the text is rounded, not cut off, while strokeEnd keeps the exact
    // value. Going from 1.0 back to 0 shows that the text can fall again.
    for (const Case &c : {Case{0.456, "46%"}, Case{1.0, "100%"}, Case{0, "0%"}, Case{0.454, "45%"}}) {
        progress.setProgress(c.progress);
        EXPECT_EQ(progress.progressText()->text(), QString::fromLatin1(c.text));
        EXPECT_EQ(progress.progressLayer().strokeEnd, c.progress);
    }
}

TEST(QVProgressViewTest, MessageText)
{
    QVProgressView progress(QRect(0, 0, 200, 200));
    EXPECT_EQ(progress.messegText()->text(), u"正在下载..."_s);
    // Blanks count as no message and leave the text in place.
    progress.setLable(u"  "_s);
    EXPECT_EQ(progress.messegText()->text(), u"正在下载..."_s);
    progress.setLable(u"正在下载课件..."_s);
    EXPECT_EQ(progress.messegText()->text(), u"正在下载课件..."_s);
}

TEST(QVProgressViewTest, FullTint)
{
    QVProgressView progress(QRect(0, 0, 200, 200));
    progress.setProgress(1.2);
    EXPECT_EQ(progress.progressLayer().strokeEnd, 1.2);
    // Setting the full tint takes effect at once on a progress already past 1 and limits strokeEnd
    // to 1; until then 1.2 is stored as given.
    progress.setProgressFullTintColor(Qt::green);
    EXPECT_EQ(progress.progressLayer().strokeEnd, 1);
    EXPECT_EQ(progress.progressLayer().strokeColor, QColor(Qt::green));
    // Once applied, a lower value keeps the full tint.
    progress.setProgress(0.5);
    EXPECT_EQ(progress.progressLayer().strokeColor, QColor(Qt::green));

    QVProgressView tinted(QRect(0, 0, 200, 200));
    // The other order: with the tint set beforehand, 0.9 keeps the white colour and reaching 1.0
    // switches it.
    tinted.setProgressFullTintColor(Qt::blue);
    tinted.setProgress(0.9);
    EXPECT_EQ(tinted.progressLayer().strokeColor, QColor(Qt::white));
    tinted.setProgress(1.0);
    EXPECT_EQ(tinted.progressLayer().strokeColor, QColor(Qt::blue));
}

TEST(QVProgressViewTest, AnimatedProgressEndsAtTheLatestValue)
{
    QVProgressView progress(QRect(0, 0, 200, 200));
    progress.setProgress(0.3, true);
    EXPECT_EQ(progress.progressText()->text(), u"30%"_s);
    // The text jumps to the target at once, while the stroke still waits for the event loop.
    EXPECT_EQ(progress.progressLayer().strokeEnd, 0);
    // A newer value replaces the running animation.
    progress.setProgress(0.8, true);
    ASSERT_EVENTUALLY(qFuzzyCompare(progress.progressLayer().strokeEnd, 0.8));
    EXPECT_EQ(progress.shownStrokeEnd(), 0.8);
}

TEST(QVProgressViewTest, PlainInitHasAnEmptyBoxUntilSized)
{
    QWidget host;
    QVProgressView progress(&host);
    EXPECT_EQ(progress.bw(), 0);
    EXPECT_EQ(progress.backgroundView()->size(), QSize(0, 0));
    progress.resize(400, 300);
    render(&progress);
    EXPECT_EQ(progress.backgroundView()->geometry(), QRect(125, 75, 150, 150));
    // The shapes keep the frame they got at creation.
    EXPECT_EQ(progress.trackRect(), QRectF(0, 30, 0, -80));
}
