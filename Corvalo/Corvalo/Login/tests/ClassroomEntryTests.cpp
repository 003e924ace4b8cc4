// The entry road end to end on loopback: authorisation at the stand-in school, the messaging link's
// login and join at its messaging server, the entry requests and the classroom window.
#include "Corvalo/Login/QVClassroomEntry.h"
#include "TimetableFixture.h"

using namespace timetabletest;

namespace {

class FakeEntryWindow : public QVClassroomEntryDelegate
{
public:
    explicit FakeEntryWindow(bool timetable) : timetable(timetable) {}
    bool isTimetableEntry() const override { return timetable; }
    QWidget *entryWindow() const override { return const_cast<QWidget *>(&window); }
    void showEntryOverlay() override { overlay = true; }
    void hideEntryOverlay() override { overlay = false; }
    void showEntryAlert(const QString &title, const QString &message) override
    {
        alerts.append({title, message});
    }
    void closeEntryWindow() override { ++closes; }

    bool timetable;
    QWidget window;
    bool overlay = false;
    int closes = 0;
    QList<std::pair<QString, QString>> alerts;
};

class ClassroomEntryTest : public TimetableTest
{
protected:
    void TearDown() override
    {
        delete m_entry.data();
        TimetableTest::TearDown();
    }

    // The road of the next entry from the window, as the timetable asks for it.
    QVClassroomEntry &road()
    {
        return QVClassroomEntry::of(m_entry, m_window, *m_app, *m_link, &m_window.window);
    }

    // Enters 5001 as the fixture student and waits for the classroom window.
    void enterClassroom(int classroomsBefore)
    {
        enter(u"10001"_s, u"5001"_s);
        road().loginAuth();
        ASSERT_TRUE(waitFor([&] { return m_windows.count(u"Classroom"_s) == classroomsBefore + 1; }, 10000));
    }

    // The messaging server sees the link log in and join once more.
    bool waitForJoins(int joins) const
    {
        return waitFor(
            [&] { return m_messaging->joinedUsers().size() >= 1 && m_messaging->countCommand(7) >= joins; },
            10000);
    }

    FakeEntryWindow m_window{true};
    RestartCounter m_restarts;
    QPointer<QVClassroomEntry> m_entry;
};

TEST_F(ClassroomEntryTest, AuthorisationLinkAndEntryRequestsOpenOneClassroom)
{
    m_messaging->expectToken(u"10001"_s, u"im-10001"_s);
    enterClassroom(0);

    const auto auth = m_school->requests(u"/rest/v1/channelAuth"_s);
    ASSERT_EQ(auth.size(), 1);
    EXPECT_EQ(auth.first().value(u"channelID"_s), u"5001"_s);
    EXPECT_EQ(auth.first().value(u"token"_s), u"tok-10001"_s);
    EXPECT_EQ(m_app->userToken(), u"im-10001"_s);
    EXPECT_EQ(m_app->aliyunToken(), u"ali-10001"_s);
    EXPECT_EQ(m_app->yyToken(), u"yy-10001"_s);
    EXPECT_EQ(m_app->yyAppID(), u"b3c2d9e4f5a60718293a4b5c6d7e8f90"_s);
    ASSERT_TRUE(m_app->initialChannelInfo());
    EXPECT_EQ(m_app->initialChannelInfo()->name, u"日语初级 第3课"_s);
    EXPECT_TRUE(m_app->networkStartupParameters().isEmpty());

    // The link logged in with the authorisation's token and joined before the entry requests ran.
    EXPECT_EQ(m_messaging->countCommand(5), 1);
    EXPECT_TRUE(m_messaging->joinedUsers().contains(u"10001"_s));
    for (const QString &route : entryRoutes())
        EXPECT_EQ(requestCount(route), 1) << route.toStdString();

    EXPECT_TRUE(m_app->isOpened());
    EXPECT_FALSE(m_entry->isEntering());
    EXPECT_FALSE(m_window.overlay);
    EXPECT_EQ(m_window.closes, 1);
    EXPECT_TRUE(m_window.alerts.isEmpty());
    EXPECT_EQ(m_restarts.count, 0);
    ASSERT_TRUE(m_app->classWC());
    EXPECT_TRUE(m_app->classWC()->isVisible());
    // The usage event "进入教室".
    EXPECT_TRUE(waitFor([&] {
        const auto events = m_school->requests(u"/rest/v1/userBehavior/insertUserBehavior"_s);
        return std::any_of(events.begin(), events.end(), [](const school::RecordedRequest &r) {
            return r.value(u"eventId"_s) == u"5001"_s;
        });
    }));
}

TEST_F(ClassroomEntryTest, JoinAfterReconnectWhileOpenPostsRestartOnceAndOpensNoSecondWindow)
{
    enterClassroom(0);
    ASSERT_TRUE(waitForJoins(1));

    // The server drops the link; it reconnects by itself, logs in and joins again.
    m_messaging->dropAll();
    ASSERT_TRUE(waitFor([&] { return m_restarts.count >= 1; }, 10000));
    linktest::spin(std::chrono::milliseconds(400));

    EXPECT_EQ(m_restarts.count, 1);
    EXPECT_EQ(m_windows.count(u"Classroom"_s), 1);
    for (const QString &route : entryRoutes())
        EXPECT_EQ(requestCount(route), 2) << route.toStdString();
    EXPECT_EQ(requestCount(u"/rest/v1/channelAuth"_s), 1);
}

TEST_F(ClassroomEntryTest, TheRoadLivesAsLongAsTheClassroomItOpenedNotItsEntryWindow)
{
    for (const bool timetable : {true, false}) {
        SCOPED_TRACE(timetable ? "timetable" : "login window");
        auto entryWindow = std::make_unique<FakeEntryWindow>(timetable);
        QPointer<QVClassroomEntry> road;
        QVClassroomEntry::of(road, *entryWindow, *m_app, *m_link, &entryWindow->window);
        enter(u"10001"_s, u"5001"_s);
        road->showClassroom();
        ASSERT_TRUE(waitFor([&] { return m_app->isOpened() && road->isHandedOver(); }, 10000));
        const int restarts = m_restarts.count;

        // The entry window goes; the next join confirmation still refreshes the open classroom.
        entryWindow.reset();
        m_messaging->dropAll();
        EXPECT_TRUE(waitFor([&] { return m_restarts.count == restarts + 1; }, 10000));

        // Leaving closes the classroom window, and the road goes with it.
        const QPointer<QWidget> classroom = m_app->classWC();
        m_app->setIsOpened(false);
        m_link->executeDisconnectServer();
        classroom->close();
        EXPECT_TRUE(waitFor([&] { return !classroom && !road; }));
        m_app->setClassWC(nullptr);
    }
}

TEST_F(ClassroomEntryTest, EnteringTwiceSendsEachEntryRequestOncePerEntry)
{
    enterClassroom(0);
    // Leaving: the classroom closes both links for good, is no longer open and its window goes,
    // and with it the road that opened it.
    m_app->setIsOpened(false);
    m_link->executeDisconnectServer();
    const QPointer<QWidget> first = m_app->classWC();
    first->close();
    ASSERT_TRUE(waitFor([&] { return m_messaging->openConnections() == 0 && !first && !m_entry; }));

    enterClassroom(1);
    linktest::spin(std::chrono::milliseconds(400));

    EXPECT_EQ(m_windows.count(u"Classroom"_s), 2);
    EXPECT_EQ(m_restarts.count, 0);
    EXPECT_EQ(requestCount(u"/rest/v1/channelAuth"_s), 2);
    EXPECT_EQ(m_messaging->countCommand(5), 2);
    for (const QString &route : entryRoutes())
        EXPECT_EQ(requestCount(route), 2) << route.toStdString();
    // The timetable drops the kept classroom window at every entry.
    EXPECT_EQ(m_windows.windows.size(), 2);
}

TEST_F(ClassroomEntryTest, LoginWindowKeepsTheKeptClassroomWindow)
{
    FakeEntryWindow login(false);
    QPointer<QVClassroomEntry> entry;
    QVClassroomEntry::of(entry, login, *m_app, *m_link, &login.window);
    QWidget *kept = m_app->classWC();
    ASSERT_TRUE(kept);
    enter(u"10001"_s, u"5001"_s);
    entry->showClassroom();
    ASSERT_TRUE(waitFor([&] { return m_app->isOpened(); }, 10000));

    EXPECT_EQ(m_windows.count(u"Classroom"_s), 1);
    EXPECT_EQ(m_app->classWC(), kept);
    EXPECT_TRUE(kept->isVisible());
    EXPECT_EQ(login.closes, 1);
}

TEST_F(ClassroomEntryTest, RefusedOrFailedAuthorisationShowsTheDialogAndKeepsTheLaunchParameters)
{
    const struct
    {
        const char *name;
        bool transport;
        QString message;
    } cases[] = {
        {"refused", false, u"鉴权信息无效"_s},
        {"transport failure", true, QVClassroomEntry::transportFailureMessage()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_window.alerts.clear();
        m_school->clearFaults();
        const QJsonObject user = fixtureUser(u"10001"_s);
        const QJsonObject launch{{u"openID"_s, 10001},
                                 {u"channelID"_s, 5001},
                                 {u"sessionID"_s, user.value(u"sessionID"_s)},
                                 {u"token"_s, u"tok-wrong"_s},
                                 {u"userRole"_s, 2}};
        const QString parameters = QString::fromUtf8(QJsonDocument(launch).toJson(QJsonDocument::Compact));
        m_app->setNetworkStartupParameters(parameters);
        m_app->handleLoginAuthJSON();
        if (c.transport)
            m_school->setFault(u"/rest/v1/channelAuth"_s, {school::Fault::Kind::Drop});

        road().loginAuth();
        EXPECT_TRUE(m_window.overlay);
        ASSERT_TRUE(waitFor([&] { return !m_window.alerts.isEmpty(); }));

        EXPECT_EQ(m_window.alerts, (QList<std::pair<QString, QString>>{{u"登录鉴权失败"_s, c.message}}));
        EXPECT_FALSE(m_window.overlay);
        EXPECT_FALSE(m_entry->isEntering());
        EXPECT_EQ(m_app->networkStartupParameters(), parameters);
        EXPECT_EQ(m_window.closes, 0);
    }
    linktest::spin(std::chrono::milliseconds(200));
    EXPECT_EQ(m_messaging->acceptedConnections(), 0);
    EXPECT_EQ(m_windows.count(u"Classroom"_s), 0);
}

} // namespace
