// The classroom search by code against the stand-in school's classroom API.
#include "Corvalo/Login/QVClassroomSearch.h"
#include "Corvalo/Login/QVClassroomSearchPanel.h"
#include "TimerOrder.h"
#include "TimetableFixture.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>

using namespace timetabletest;

namespace {

// Stands in for the timetable window and records what the search asks of it. The indicator keeps
// its whole history, so a missing or repeated switch shows up, and shown also counts a panel that
// is brought up while one is already there.
class FakeSearchWindow : public QVClassroomSearchDelegate
{
public:
    void setSearchIndicatorVisible(bool visible) override { indicator.append(visible); }
    void showSearchResult() override
    {
        panel = true;
        ++shown;
    }
    void removeSearchResult() override { panel = false; }

    QList<bool> indicator;
    bool panel = false;
    int shown = 0;
};

class ClassroomSearchTest : public TimetableTest
{
protected:
    void SetUp() override
    {
        TimetableTest::SetUp();
        // A fatal failure in the base set-up returns from that function alone, so without this
        // check the sign-in would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(signIn());
        m_search = std::make_unique<QVClassroomSearch>(m_window, *m_app);
    }

    // True when the school got a new request, the search ended and the panel was shown again. A
    // code that is not found counts as well, since its tip uses the panel. It is false when a
    // search is already running, when the wait times out or when the panel stays away. Blank text
    // sends nothing and would run into the time-out.
    bool searchAndWait(const QString &code)
    {
        // Both counts are taken before the search starts, so earlier searches in the same test do
        // not satisfy the wait.
        const int shown = m_window.shown;
        const int answers = requestCount(u"/rest/v1/app/channel/channelDetail/{code}"_s);
        if (!m_search->search(code))
            return false;
        return waitFor([&] {
                   return requestCount(u"/rest/v1/app/channel/channelDetail/{code}"_s) > answers &&
                          !m_search->isSearching();
               }) &&
               m_window.shown > shown;
    }

    // Parsed back into an object, so comparisons do not depend on the order of the keys. Text that
    // is no JSON object gives an empty one.
    QJsonObject launchParameters() const
    {
        return QJsonDocument::fromJson(m_app->networkStartupParameters().toUtf8()).object();
    }

    // Declared before the search, so it is destroyed after the search that reports to it.
    FakeSearchWindow m_window;
    std::unique_ptr<QVClassroomSearch> m_search;
};

TEST_F(ClassroomSearchTest, FoundClassroomShowsThePanelForFiveSecondsAndStoresGiftPrices)
{
    ASSERT_TRUE(searchAndWait(u"JP3001"_s));

    EXPECT_EQ(m_window.indicator, (QList<bool>{true, false}));
    EXPECT_TRUE(m_window.panel);
    EXPECT_EQ(m_search->classroomCode(), u"JP3001"_s);
    EXPECT_EQ(m_search->classroomName(), u"日语初级 第3课"_s);
    EXPECT_TRUE(m_search->timer().isActive());
    EXPECT_EQ(m_search->timer().interval(), 5000);

    const QVariantList prices = m_app->userDefaults().value(u"giftWorthConfigList"_s).toList();
    ASSERT_EQ(prices.size(), 2);
    EXPECT_EQ(prices[1].toMap().value(u"goldCoinNum"_s).toInt(), 50);
    // Comparing the whole object also catches an extra key. The channel is a number here, while
    // QVApp gives it as text below.
    EXPECT_EQ(launchParameters(),
              (QJsonObject{{u"channelID"_s, 5001}, {u"token"_s, u"tok-10001"_s}, {u"userRole"_s, 2}}));
    EXPECT_EQ(m_app->channelID(), u"5001"_s);
    EXPECT_EQ(m_app->token(), u"tok-10001"_s);
}

TEST_F(ClassroomSearchTest, ThePanelGoesWhenItsTimeIsUpAndEachAnswerRestartsIt)
{
    // The panel's timer may run out up to 5 % off its time: the look comes a tenth past the time
    // counted from the first answer, and the second answer a quarter of the time after the first.
    const std::chrono::milliseconds duration(3000);
    m_search->setPanelDuration(duration);
    ASSERT_TRUE(searchAndWait(u"JP3001"_s));
    bool upAfterTheFirstTime = false;
    // With 3000 ms the look comes at 3300. The second answer comes no sooner than about 750, so a
    // restarted timer ends at 3600 or later even when it is 5 % early. Without the restart the
    // panel would be gone by 3150.
    timerorder::lookAfter(duration * 11 / 10, [&] { upAfterTheFirstTime = m_window.panel; });
    ASSERT_TRUE(timerorder::passTimers(duration / 4));
    ASSERT_TRUE(searchAndWait(u"JP3001"_s));
    EXPECT_TRUE(waitFor([&] { return !m_window.panel; }, 20000));
    EXPECT_TRUE(upAfterTheFirstTime);
}

TEST_F(ClassroomSearchTest, AFailedSearchShowsTheTipAndKeepsTheEarlierLaunchParameters)
{
    ASSERT_TRUE(searchAndWait(u"JP3001"_s));
    const QString earlier = m_app->networkStartupParameters();
    // The wait succeeds for an unknown code too, because the answer brings up the panel with its
    // tip.
    ASSERT_TRUE(searchAndWait(u"NOPE99"_s));

    EXPECT_TRUE(m_window.panel);
    EXPECT_EQ(m_window.shown, 2);
    // Empty code and name are what make the panel show its tip instead of a classroom.
    EXPECT_TRUE(m_search->classroomCode().isEmpty());
    EXPECT_TRUE(m_search->classroomName().isEmpty());
    EXPECT_EQ(m_app->networkStartupParameters(), earlier);
}

TEST_F(ClassroomSearchTest, AClassroomWithoutANameShowsItsContent)
{
    // Qt's JSON values are copies, so each changed level has to be put back into its parent:
    // record into channel, channel into the list, the list into the fixtures.
    QJsonObject fixtures = m_school->fixtures();
    QJsonArray channels = fixtures.value(u"channels"_s).toArray();
    QJsonObject channel = channels[1].toObject();
    QJsonObject record = channel.value(u"record"_s).toObject();
    record.remove(u"name"_s);
    channel.insert(u"record"_s, record);
    channels[1] = channel;
    fixtures.insert(u"channels"_s, channels);
    m_school->setFixtures(fixtures);

    ASSERT_TRUE(searchAndWait(u"JP5002"_s));
    EXPECT_EQ(m_search->classroomName(), u"会话练习"_s);
    EXPECT_EQ(launchParameters().value(u"channelID"_s).toInteger(), 5002);
}

TEST_F(ClassroomSearchTest, BlankTextAndASecondReturnWhileSearchingSendNothing)
{
    // Blank text returns true although nothing is sent; false is the answer to a search made while
    // another is running.
    EXPECT_TRUE(m_search->search(u"   "_s));
    EXPECT_TRUE(m_search->search(QString()));
    EXPECT_FALSE(m_search->isSearching());

    // The delay of 300 ms keeps the first search running while the second call is made.
    m_school->setFault(u"/rest/v1/app/channel/channelDetail/{code}"_s, {school::Fault::Kind::Delay, 300});
    EXPECT_TRUE(m_search->search(u"JP3001"_s));
    EXPECT_FALSE(m_search->search(u"JP3001"_s));
    ASSERT_TRUE(waitFor([&] { return m_window.panel; }));
    EXPECT_EQ(requestCount(u"/rest/v1/app/channel/channelDetail/{code}"_s), 1);
    // One on and one off: neither the blank texts nor the refused call touched the indicator.
    EXPECT_EQ(m_window.indicator, (QList<bool>{true, false}));
}

TEST_F(ClassroomSearchTest, ATransportFailureOnlyStopsTheIndicator)
{
    m_school->setFault(u"/rest/v1/app/channel/channelDetail/{code}"_s, {school::Fault::Kind::Drop});
    EXPECT_TRUE(m_search->search(u"JP3001"_s));
    ASSERT_TRUE(waitFor([&] { return !m_search->isSearching(); }));
    EXPECT_EQ(m_window.indicator, (QList<bool>{true, false}));
    // Unlike an unknown code, a lost connection shows no panel, so its timer is not started
    // either.
    EXPECT_EQ(m_window.shown, 0);
    EXPECT_FALSE(m_search->timer().isActive());
}

TEST_F(ClassroomSearchTest, TypingAnotherCodeRemovesThePanelAndTheSameCodeDoesNotBringItBack)
{
    ASSERT_TRUE(searchAndWait(u"JP3001"_s));
    m_search->textDidChange(u"JP3001"_s);
    EXPECT_TRUE(m_window.panel);
    m_search->textDidChange(u"JP300"_s);
    EXPECT_FALSE(m_window.panel);
    // Typing the old code again does not restore the panel, yet the found code and the launch
    // parameters are kept.
    m_search->textDidChange(u"JP3001"_s);
    EXPECT_FALSE(m_window.panel);
    EXPECT_EQ(m_search->classroomCode(), u"JP3001"_s);
    EXPECT_FALSE(m_app->networkStartupParameters().isEmpty());
}

class PanelDelegate : public QVClassroomSearchPanelDelegate
{
public:
    void intoClassroom() override { ++entries; }
    void searchPanelHovered(bool) override {}
    int entries = 0;
};

// Needs neither the school nor the app, so it is a plain test on a panel with its own delegate.
TEST(ClassroomSearchPanel, ShowsTheTipOrTheClassroomAndBothButtonsEnter)
{
    PanelDelegate delegate;
    QWidget root;
    QVClassroomSearchPanel panel(delegate, 220, &root);
    // The parent has to be shown first: isVisible() is false for a child of a hidden window,
    // whatever the panel sets.
    root.show();

    panel.setClassroom(QString(), QString());
    EXPECT_TRUE(panel.classroomTip()->isVisible());
    EXPECT_FALSE(panel.classroomTitle()->isVisible());
    EXPECT_FALSE(panel.intoClassroomButton1()->isVisible());
    EXPECT_FALSE(panel.intoClassroomButton2()->isVisible());
    EXPECT_EQ(panel.classroomTip()->text(), u"未找到符合条件的教室"_s);

    panel.setClassroom(u"JP3001"_s, u"日语初级 第3课"_s);
    EXPECT_FALSE(panel.classroomTip()->isVisible());
    EXPECT_EQ(panel.classroomTitle()->text(), u"JP3001"_s);
    EXPECT_EQ(panel.intoClassroomButton1()->text(), u"日语初级 第3课"_s);
    // The panel's bottom-left geometry in Qt's top-left coordinates.
    EXPECT_EQ(panel.size(), QSize(220, 60));
    // Measured from the bottom, the title starts at 60 - 8 - 18 = 34. Its width of 190 leaves 15
    // on both sides of the 220.
    EXPECT_EQ(panel.classroomTitle()->geometry(), QRect(15, 8, 190, 18));
    EXPECT_EQ(panel.intoClassroomButton1()->geometry(), QRect(15, 20, 175, 40));
    EXPECT_EQ(panel.intoClassroomButton2()->geometry(), QRect(180, 20, 40, 40));

    panel.intoClassroomButton1()->click();
    panel.intoClassroomButton2()->click();
    // One entry for each button, so neither click is lost or reported twice.
    EXPECT_EQ(delegate.entries, 2);
}

} // namespace
