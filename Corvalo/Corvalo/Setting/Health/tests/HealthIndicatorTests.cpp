/*
 * Checks the indicators, their bubbles and the mask through their public methods, by comparing
 * label texts, grabbed pixels and frames and by sending mouse clicks. One delegate counts the
 * warnings of both indicators, so a test can feed them the same series of readings side by side.
 * The quiet-period test sets the views' clocks instead of waiting. The last test goes through the
 * network: it signs in as another user, then as the teacher, and reads back the requests that
 * m_school holds.
 */
#include "Corvalo/CustomView/QVCustomChangeImageButton/QVCustomChangeImageButton.h"
#include "Corvalo/Models/QVChannelModel.h"
#include "Corvalo/QVAppManager/QVNetwork/QVNetwork.h"
#include "Corvalo/Setting/Health/LAGView.h"
#include "Corvalo/Setting/Health/QVCPUUsageView.h"
#include "Corvalo/Setting/Health/QVHealthAlertView.h"
#include "Corvalo/Setting/Health/QVNetworkReachabilityView.h"
#include "QVAppFixture.h"
#include "SchoolFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Serves as delegate to both indicators; clicked starts at -1, a load percentOf cannot give, so a
// missing click shows.
struct Warnings : LAGViewDelegate, QVCPUUsageViewDelegate
{
    void qvLAGViewLAGThan200MS() override { ++lag; }
    void qvCpuUsageViewCpuThan80() override { ++cpu; }
    void qvCpuUsageViewMouseDownWithUsage(double usage) override { clicked = usage; }
    int lag = 0, cpu = 0;
    double clicked = -1;
};

QColor hex(const char *text)
{
    return QColor(QString::fromLatin1(text).replace(u"0x"_s, u"#"_s));
}

} // namespace

class HealthIndicatorTest : public QVAppTest
{
};

TEST_F(HealthIndicatorTest, DelayBarsAndTextFollowTheReading)
{
    struct Case
    {
        qint64 reading;
        int lit;
        const char *colour;
        QString text;
    };
    // Readings stand on both sides of the steps, such as 49 and 50 or 100 and 101. 1500 is
    // expected to light one bar but show 999ms, and -1 to light none and show the cross in red.
    const std::vector<Case> cases = {
        {49, 6, "0x8acb24", u"49ms"_s},    {50, 5, "0x8acb24", u"50ms"_s},   {100, 5, "0x8acb24", u"100ms"_s},
        {101, 4, "0xF7CF62", u"101ms"_s},  {149, 4, "0xF7CF62", u"149ms"_s}, {150, 3, "0xF7CF62", u"150ms"_s},
        {200, 3, "0xF7CF62", u"200ms"_s},  {249, 2, "0xEE8949", u"249ms"_s}, {250, 1, "0xEE8949", u"250ms"_s},
        {1500, 1, "0xEE8949", u"999ms"_s}, {0, 0, nullptr, u"0ms"_s},        {-1, 0, nullptr, u"×"_s},
    };
    QLabel value;
    LAGView view(app());
    view.resize(36, 20);
    view.setValue(&value);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reading);
        view.setLAG(c.reading);
        const LAGView::Bars bars = LAGView::barsForLAG(view.LAG());
        EXPECT_EQ(bars.lit, c.lit);
        if (c.colour)
            EXPECT_EQ(bars.colour, hex(c.colour));
        EXPECT_EQ(value.text(), c.text);
        EXPECT_EQ(value.palette().color(QPalette::WindowText) == QColor(Qt::red), c.reading < 0);
        // Bar i sits at x = 6 i; the lit ones from the left.
        const QImage image = view.grab().toImage();
        // A case without a colour has no lit bar, so hex() is never given its null pointer; 6 * i
        // + 2 samples inside bar i at half height.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(image.pixelColor(6 * i + 2, 10), i < c.lit ? hex(c.colour) : hex("0xedf0f5"))
                << "bar " << i;
    }
}

TEST_F(HealthIndicatorTest, EveryThirdHighReadingWarnsWithoutResetOnLowOnes)
{
    Warnings warnings;
    LAGView lag(app());
    lag.setDelegate(&warnings);
    QVCPUUsageView cpu(app());
    cpu.setDelegate(&warnings);
    // The high readings are the first, third and fifth, the last load being 80 percent exactly,
    // which still counts. The two low ones between them must not reset the count, so the only
    // warning comes at the fifth reading and leaves the count at 0.
    for (const auto &[delay, usage] :
         std::vector<std::pair<qint64, double>>{{250, 0.9}, {10, 0.1}, {300, 0.85}, {20, 0.2}, {210, 0.8}}) {
        lag.setLAG(delay);
        cpu.setUsage(usage);
    }
    EXPECT_EQ(warnings.lag, 1);
    EXPECT_EQ(warnings.cpu, 1);
    EXPECT_EQ(lag.LAGThan200MS(), 0);
    EXPECT_EQ(cpu.bigThan80(), 0);
}

TEST_F(HealthIndicatorTest, QuietPeriodLastsTwoWholeMinutes)
{
    const QDateTime start(QDate(2026, 12, 26), QTime(10, 0));
    for (const auto &[seconds, warned] :
         std::vector<std::pair<int, int>>{{0, 0}, {119, 0}, {120, 1}, {600, 1}}) {
        SCOPED_TRACE(seconds);
        Warnings warnings;
        LAGView lag(app());
        lag.setDelegate(&warnings);
        lag.setClock([&] { return start.addSecs(seconds); });
        QVCPUUsageView cpu(app());
        cpu.setDelegate(&warnings);
        cpu.setClock([&] { return start.addSecs(seconds); });
        app().setLAGThan200MSDate(start);
        app().setCPUThan80TimeDate(start);
        for (int i = 0; i < 3; ++i) {
            lag.setLAG(400);
            cpu.setUsage(0.95);
        }
        EXPECT_EQ(warnings.lag, warned);
        EXPECT_EQ(warnings.cpu, warned);
        // A shut gate spends the third reading all the same.
        EXPECT_EQ(lag.LAGThan200MS(), 0);
    }
    // Truncation toward zero: -61 seconds are -1 minute, where rounding down would give -2.
    EXPECT_EQ(QVHealth::compareTimeForMinuteWithStartTime(start, start.addSecs(-61)), -1);
}

TEST_F(HealthIndicatorTest, ProcessorLoadRoundsAndDraws)
{
    for (const auto &[fraction, percent] : std::vector<std::pair<double, double>>{
             {0.795, 80}, {0.7949, 79}, {1.7, 100}, {-0.3, 0}, {0.005, 1}, {0.0049, 0}}) {
        SCOPED_TRACE(fraction);
        EXPECT_EQ(QVCPUUsageView::percentOf(fraction), percent);
    }
    QLabel label;
    QVCPUUsageView view(app());
    view.resize(60, 20);
    view.setCpuUsageLabel(&label);
    Warnings clicks;
    view.setDelegate(&clicks);
    view.setUsage(0.4);
    EXPECT_EQ(label.text(), u"40%"_s);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(166, 166, 166));
    QImage image = view.grab().toImage();
    // The fill ends at 18 here, between the two sampled points; at 80 percent it ends at 36 and
    // covers x = 30 as well.
    EXPECT_EQ(image.pixelColor(10, 10), hex("0x83cc3a"));
    EXPECT_EQ(image.pixelColor(30, 10), QColor(233, 233, 233)) << "the track beyond 40 % of 45 points";
    view.setUsage(0.8);
    image = view.grab().toImage();
    EXPECT_EQ(image.pixelColor(30, 10), hex("0xff8244"));
    QTest::mouseClick(&view, Qt::LeftButton);
    EXPECT_EQ(clicks.clicked, 80);
}

TEST_F(HealthIndicatorTest, BubbleTextsAndLayout)
{
    QWidget host;
    host.resize(800, 600);
    // The y of 40 is measured upward, so the bubble's lower edge is 40 above the host's bottom.
    QVLAGAlertView lag(app(), QRectF(0, 40, 100, 50), &host);
    for (const auto &[delay, text] : std::vector<std::pair<qint64, QString>>{{0, u"网络："_s},
                                                                             {1, u"网络：流畅"_s},
                                                                             {100, u"网络：流畅"_s},
                                                                             {101, u"网络：一般"_s},
                                                                             {200, u"网络：一般"_s},
                                                                             {201, u"网络：拥堵"_s}}) {
        lag.setLAG(delay);
        EXPECT_EQ(lag.alertLabel()->text(), text);
    }
    QVCPUUsageAlertView cpu(app(), QRectF(0, 40, 100, 50), &host);
    cpu.setCpuUsage(80);
    EXPECT_EQ(cpu.alertLabel()->text(), u"CPU占用率80%"_s);

    lag.setStartX(400);
    lag.setLAG(150);
    lag.setType(1);
    // The text's width depends on the font, so the frame is checked against the body's width and
    // not against fixed numbers.
    const QRectF info = lag.frameUp();
    EXPECT_EQ(info.width(), lag.bodyFrameUp().width() + 20);
    EXPECT_EQ(info.x(), 400 - lag.bodyFrameUp().width() / 2);
    EXPECT_EQ(info.y(), 40) << "y stays";
    EXPECT_FALSE(lag.arrowImageView()->isHidden());
    EXPECT_TRUE(lag.closeBtn()->isHidden());
    cpu.setStartX(400);
    cpu.setType(1);
    EXPECT_EQ(cpu.frameUp().width(), cpu.bodyFrameUp().width() + 10);

    lag.setType(2);
    EXPECT_EQ(lag.alertLabel()->text(), u"当前网络延迟过大,建议①切换网络、②降低摄像头分辨率、③关闭摄像头"_s);
    EXPECT_EQ(lag.frameUp().x(), 300);
    EXPECT_EQ(lag.bodyFrameUp().width(), 320);
    EXPECT_EQ(lag.frameUp().width(), 330);
    EXPECT_EQ(lag.frameUp().height(), lag.bodyFrameUp().height() + 15);
    EXPECT_EQ(lag.closeFrameUp(), QRectF(305, lag.bodyFrameUp().height() - 19, 10, 10));
    EXPECT_FALSE(lag.closeBtn()->isHidden());
    EXPECT_TRUE(lag.arrowImageView()->isHidden());
    // On screen the y-up frame is flipped once: its top edge is the parent's height minus its top.
    EXPECT_EQ(lag.geometry().top(), int(600 - 40 - lag.frameUp().height()));
}

TEST_F(HealthIndicatorTest, ClosingAWarningStartsTheQuietPeriodAndLeaves)
{
    QWidget host;
    host.resize(800, 600);
    QVCPUUsageAlertView cpu(app(), QRectF(0, 40, 100, 50), &host);
    cpu.setNeedRemove(3);
    cpu.setType(2);
    // Checked before the click, so that a valid date afterwards can only come from closing.
    ASSERT_FALSE(app().CPUThan80TimeDate().isValid());
    cpu.closeBtn()->click();
    EXPECT_TRUE(app().CPUThan80TimeDate().isValid());
    EXPECT_FALSE(app().LAGThan200MSDate().isValid());
    EXPECT_EQ(cpu.type(), 1);
    EXPECT_EQ(cpu.parentWidget(), nullptr);
    // needRemove belongs to the owner, so closing has to leave it alone.
    EXPECT_EQ(cpu.needRemove(), 3);
}

namespace {

// Counts the presses that reach the window itself, past whatever child was clicked.
class PressCountingWindow : public QWidget
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// A click where a person would click: on the child under the point.
void clickAt(QWidget &window, QPoint point)
{
    // QTest sends the event straight to the widget it is given, so the child on top has to be
    // looked up first; otherwise a covered button would still get its click. childAt gives null
    // over bare window, and then the window itself is the target.
    QWidget *target = window.childAt(point);
    target = target ? target : &window;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&window, point));
}

} // namespace

TEST_F(HealthIndicatorTest, MaskSwallowsClicksAndMarksTheAppAbnormal)
{
    PressCountingWindow window;
    window.resize(400, 300);
    QPushButton under(&window);
    // Covers x 150 to 249 and y 130 to 169: of the three points clicked below, two lie over the
    // button and (200, 180) over the bare window, so both the button and the window are tested as
    // receivers.
    under.setGeometry(150, 130, 100, 40);
    QSignalSpy clicked(&under, &QPushButton::clicked);
    window.show();
    {
        auto *mask = new QVNetworkReachabilityView(app(), &window);
        EXPECT_TRUE(app().isAbnormal());
        mask->setGeometry(window.rect());
        mask->show();
        mask->setTitle(u"网络异常，请检查网络"_s);
        mask->setTitle(u"正在重连教室"_s);
        EXPECT_EQ(mask->findChildren<QLabel *>().size(), 2) << "the picture and one message";
        EXPECT_EQ(mask->titleTextField()->text(), u"正在重连教室"_s);
        for (const QPoint point : {QPoint(200, 150), QPoint(160, 135), QPoint(200, 180)})
            clickAt(window, point);
        EXPECT_EQ(clicked.count(), 0);
        EXPECT_EQ(window.presses, 0) << "the mask takes the click itself";
        // The picture's lower edge on the middle line, the message 30 points below it.
        EXPECT_EQ(mask->imageView()->geometry().bottom() + 1, 150);
        EXPECT_NEAR(mask->titleTextField()->geometry().center().y(), 180, 1);
        // The window would delete its child only at the end; deleting here runs the destructor
        // that clears the flag and uncovers the button for the click below.
        delete mask;
    }
    EXPECT_FALSE(app().isAbnormal());
    clickAt(window, QPoint(200, 150));
    EXPECT_EQ(clicked.count(), 1);
}

class HealthRecordTest : public SchoolTest
{
};

TEST_F(HealthRecordTest, OnlyTheTeachersHighReadingsAreRecorded)
{
    const QString delayRoute = u"/rest/v1/channel/saveDelayRecord"_s;
    const QString cpuRoute = u"/rest/v1/channel/saveCpuUsageRecord"_s;
    // The signed-in id differs from the channel's anchor 20001, so the three high readings that
    // follow must send nothing.
    enter(u"10001"_s, u"5001"_s);
    auto channel = std::make_shared<QVChannelModel>();
    channel->ID = u"5001"_s;
    channel->anchorID = u"20001"_s;
    m_app->setChannelInfo(channel);
    LAGView lag(*m_app);
    QVCPUUsageView cpu(*m_app);
    for (int i = 0; i < 3; ++i) {
        lag.setLAG(500);
        cpu.setUsage(0.99);
    }
    enter(u"20001"_s, u"5001"_s);
    m_app->setChannelInfo(channel);
    // As the teacher, one low and one high reading for each view: only 260 and 0.85 may be
    // recorded, and each at once, without waiting for a third.
    lag.setLAG(120);
    cpu.setUsage(0.5);
    lag.setLAG(260);
    cpu.setUsage(0.85);
    ASSERT_TRUE(waitForRoute(delayRoute, 1));
    ASSERT_TRUE(waitForRoute(cpuRoute, 1));
    // A record sent now is answered after every record the views sent before it.
    auto answered = std::make_shared<bool>(false);
    // Both callbacks set the flag, so the wait ends on failure too; the shared pointer keeps the
    // flag alive for a late answer after the test has given up.
    QVNetwork::postSaveDelayRecordWithLAG(
        1, [answered](const QJsonValue &) { *answered = true; },
        [answered](const QVNetworkError &) { *answered = true; });
    ASSERT_TRUE(waitFor([&] { return *answered; }));
    auto delays = m_school->requests(delayRoute);
    // The delay of 1 marks the test's own record, which cannot be mistaken for one of the readings
    // fed to the views.
    delays.removeIf([](const auto &request) { return request.value(u"delay"_s) == u"1"_s; });
    const auto loads = m_school->requests(cpuRoute);
    ASSERT_EQ(delays.size(), 1);
    ASSERT_EQ(loads.size(), 1);
    EXPECT_EQ(delays[0].value(u"delay"_s), u"260"_s);
    // The load goes out as a whole percent, not as the fraction 0.85.
    EXPECT_EQ(loads[0].value(u"cpuUsage"_s), u"85"_s);
    EXPECT_EQ(delays[0].signatureValid, true);
}
