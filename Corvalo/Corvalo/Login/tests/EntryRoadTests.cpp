// The login window's classroom entry as the program wires it, against the stand-in school: the
// login window and the classroom window from the program's own makers, the program's messaging and
// whiteboard links over the test's QVApp, the shared reachability monitor on a fake backend. A
// stored URL launch enters at the sign-in; the classroom then lives on after the login window is
// gone, through reconnects, a wake and restarts.
#include "ClassroomStandIn.h"
#include "TimetableFixture.h"

#include "Corvalo/Base/QVWindow.h"
#include "Corvalo/Classroom/Panels/QVClassroomSideListHost.h"
#include "Corvalo/Classroom/Panels/QVClassroomSpeakingArea.h"
#include "Corvalo/Classroom/QVClassroomWindowFactory.h"
#include "Corvalo/Classroom/Session/QVClassroomSession.h"
#include "Corvalo/CustomView/QVButton/QVTextButton.h"
#include "Corvalo/CustomView/QVLabeButton/QVLabeButton.h"
#include "Corvalo/CustomView/QVWarningViewController/QVWarningViewController.h"
#include "Corvalo/Login/QVEntryServices.h"
#include "Corvalo/Login/QVLoginViewController.h"
#include "Corvalo/QVAppManager/QVNetwork/QVReachability.h"
#include "Corvalo/QVAppManager/QVSocketLink/QVAppLinkEnvironment.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

class EntryRoadTest : public ::testing::Test, public ClassroomStandIn
{
protected:
    void SetUp() override
    {
        const QString error = startClassroom(schoolTestAddress());
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The network-return check comes soon after the network is back.
        m_timings.reset();
        m_timings =
            std::make_unique<linktest::ScaledTimings>([](QVTimings &t) { t.networkRestoreCheck = 200ms; });
        auto network = std::make_unique<QVFakeReachability>();
        m_network = network.get();
        QVReachability::sharedManager().setBackend(std::move(network));
        QVReachability::sharedManager().startMonitoring();

        m_im = std::make_unique<IMManager>(QVAppLinkEnvironment(u"IM"_s, IMManager::kPort, *m_app));
        QVLinkEnvironment whiteboard = QVAppLinkEnvironment(u"PPT"_s, PPTManager::kPort, *m_app);
        whiteboard.password = [] { return std::optional<qint64>(kPassword); };
        m_ppt = std::make_unique<PPTManager>(whiteboard, *m_im);
        m_av = std::make_unique<AVManager>(*m_app);
        m_loader = std::make_unique<QVImageLoader>(m_dir.filePath(u"images"_s));
        m_entry =
            std::make_unique<QVEntryServices>(*m_app, m_windows, [this]() -> IMManager & { return *m_im; });
        m_windows.makers[u"Login"_s] = [this] {
            QWidget *login = m_entry->loginWindow();
            m_logins.append(login);
            return login;
        };
        m_windows.makers[u"Classroom"_s] = [this] {
            QWidget *classroom = QVMakeClassroomWindow(parts(), *m_av);
            m_classrooms.append(classroom);
            return classroom;
        };
        m_app->setWindowFactory(&m_windows);
        // No newer version on offer: the first login window goes straight on.
        QJsonObject fixtures = m_school->fixtures();
        fixtures.remove(u"newestVersion"_s);
        m_school->setFixtures(fixtures);
    }

    void TearDown() override
    {
        // The classroom (and the road it keeps) goes while the links stand.
        for (const QPointer<QWidget> &window : m_classrooms + m_logins)
            delete window.data();
        if (m_app)
            m_app->setWindowFactory(nullptr);
        QVReachability::sharedManager().stopMonitoring();
        m_entry.reset();
        stopClassroom();
    }

    // A URL launch while the login window shows: its parameters wait in QVApp for the sign-in.
    void storeLaunch(const QString &token)
    {
        const QJsonObject user = fixtureUser(kStudent);
        const QJsonObject launch{{u"openID"_s, kStudent.toLongLong()},
                                 {u"channelID"_s, kChannel.toLongLong()},
                                 {u"sessionID"_s, user.value(u"sessionID"_s)},
                                 {u"token"_s, token},
                                 {u"userRole"_s, 2}};
        m_app->setNetworkStartupParameters(
            QString::fromUtf8(QJsonDocument(launch).toJson(QJsonDocument::Compact)));
    }

    // The program's first login window; the student types the account and presses the login button.
    QVLoginViewController *signIn()
    {
        QWidget *window = m_app->loginWC();
        auto *frame = qobject_cast<QVWindow *>(window);
        auto *login = frame ? qobject_cast<QVLoginViewController *>(frame->contentController()) : nullptr;
        if (!login)
            return nullptr;
        window->show();
        QApplication::setActiveWindow(window);
        login->nameText()->setFocus();
        QTest::keyClicks(login->nameText(), u"student01"_s);
        login->passwordText()->setFocus();
        QTest::keyClicks(login->passwordText(), u"Secret+2024=/ok"_s);
        if (!waitFor([&] { return login->loginButton()->idEnabled(); }))
            return nullptr;
        QTest::mouseClick(login->loginButton(), Qt::LeftButton);
        return login;
    }

    // Signs in with a launch for 5001 and waits for its classroom window, the login window gone.
    QVClassroomViewController *enterFromTheLoginWindow()
    {
        storeLaunch(fixtureUser(kStudent).value(u"token"_s).toString());
        const QPointer<QVLoginViewController> login = signIn();
        if (!login ||
            !waitFor([&] { return !m_classrooms.isEmpty() && m_classrooms.last()->isVisible(); }, 15000))
            return nullptr;
        auto *frame = qobject_cast<QVWindow *>(m_classrooms.last().data());
        auto *classroom = qobject_cast<QVClassroomViewController *>(frame->contentController());
        // The login window closed for good.
        return waitFor([&] { return !login; }) ? classroom : nullptr;
    }

    // Puts a member into one of 5001's lists at the school.
    void addToSchoolList(const QString &list, const QJsonObject &member)
    {
        QJsonObject fixtures = m_school->fixtures();
        QJsonArray channels = fixtures.value(u"channels"_s).toArray();
        for (qsizetype i = 0; i < channels.size(); ++i) {
            QJsonObject channel = channels.at(i).toObject();
            if (channel.value(u"record"_s).toObject().value(u"id"_s).toVariant().toString() != kChannel)
                continue;
            QJsonArray members = channel.value(list).toArray();
            members.append(member);
            channel.insert(list, members);
            channels.replace(i, channel);
        }
        fixtures.insert(u"channels"_s, channels);
        m_school->setFixtures(fixtures);
    }

    QJsonObject arrivingMember(const QString &openID) const
    {
        for (const QJsonValue &member : m_school->fixtures().value(u"arrivingMembers"_s).toArray()) {
            if (member.toObject().value(u"openID"_s).toString() == openID)
                return member.toObject();
        }
        return {};
    }

    qsizetype authorisations() const { return m_school->requests(u"/rest/v1/channelAuth"_s).size(); }

    static QString online(QVClassroomViewController &classroom)
    {
        return classroom.sideListHost()->onlineButton()->text();
    }

    timetabletest::FakeWindowFactory m_windows;
    std::unique_ptr<QVEntryServices> m_entry;
    QList<QPointer<QWidget>> m_classrooms, m_logins;
    QVFakeReachability *m_network = nullptr;
};

TEST_F(EntryRoadTest, AfterAUrlLaunchEntryAReconnectAndAWakeRefillTheClassroomsLists)
{
    timetabletest::RestartCounter restarts;
    QVClassroomViewController *classroom = enterFromTheLoginWindow();
    ASSERT_TRUE(classroom);
    ASSERT_TRUE(waitFor([&] { return online(*classroom) == u"在线 (3)"_s; }));

    // The server drops the link; it reconnects and joins by itself, and the lists are read again.
    addToSchoolList(u"liveUsers"_s, arrivingMember(u"10003"_s));
    m_messaging->dropAll();
    EXPECT_TRUE(waitFor([&] { return online(*classroom) == u"在线 (4)"_s; }, 10000))
        << online(*classroom).toStdString();

    // A wake restarts the classroom, which empties the speaking list until the entry requests fill it.
    const QJsonArray live =
        m_school->fixtures().value(u"channels"_s).toArray().at(0).toObject().value(u"liveUsers"_s).toArray();
    addToSchoolList(u"speakUsers"_s, live.at(2).toObject());
    const qsizetype before = authorisations();
    classroom->session().wake();
    ASSERT_TRUE(waitFor([&] { return authorisations() == before + 1; }));
    EXPECT_TRUE(
        waitFor([&] { return classroom->speakingArea()->speakLable()->text() == u"正在发言( 2 )"_s; }, 10000))
        << classroom->speakingArea()->speakLable()->text().toStdString();
    EXPECT_EQ(m_app->speakUsers().count(), 2);
    EXPECT_GE(restarts.count, 2);
    EXPECT_EQ(m_windows.count(u"Classroom"_s), 1);
}

TEST_F(EntryRoadTest, ARefusedLaunchEntryGivesTheLoginButtonBack)
{
    storeLaunch(u"tok-wrong"_s);
    QVLoginViewController *login = signIn();
    ASSERT_TRUE(login);
    QPointer<QVWarningViewController> alert;
    ASSERT_TRUE(waitFor([&] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *warning = qobject_cast<QVWarningViewController *>(window);
            if (warning && warning->isVisible() && warning->titleMessage() == u"登录鉴权失败"_s)
                alert = warning;
        }
        return bool(alert);
    }));
    EXPECT_EQ(login->loginButton()->text(), u"登录"_s);
    EXPECT_TRUE(login->loginButton()->idEnabled());
    EXPECT_TRUE(login->isVisible());
    EXPECT_EQ(m_windows.count(u"Classroom"_s), 0);
    delete alert.data();
}

TEST_F(EntryRoadTest, ARestartWhoseLinkNeverLogsInIsRestartedByTheNextNetworkReturn)
{
    QVClassroomViewController *classroom = enterFromTheLoginWindow();
    ASSERT_TRUE(classroom);
    ASSERT_TRUE(waitFor([&] { return m_im->isJoined(); }));

    // A launch for the open classroom restarts it; the authorisation is accepted, but the messaging
    // server answers no login, and the silent connection times out.
    m_messaging->setSilent(true);
    const qsizetype before = authorisations();
    const int connections = m_messaging->acceptedConnections();
    storeLaunch(fixtureUser(kStudent).value(u"token"_s).toString());
    m_app->handleLoginAuthJSON();
    classroom->launchParametersArrived();
    ASSERT_TRUE(waitFor([&] { return authorisations() == before + 1; }));
    ASSERT_TRUE(waitFor([&] { return m_messaging->acceptedConnections() > connections; }));
    ASSERT_TRUE(waitFor([&] { return !classroom->session().isRestarting(); }, 10000));
    EXPECT_TRUE(classroom->session().maskUp());
    EXPECT_FALSE(m_im->isJoined());

    // The network comes back: the link is not, so the classroom restarts.
    m_network->setStatus(QVReachability::ReachableViaWiFi);
    ASSERT_TRUE(waitFor([&] { return authorisations() == before + 2; }));

    // Once the server answers again, that restart's link joins, the lists come back and the mask goes.
    m_messaging->setSilent(false);
    EXPECT_TRUE(waitFor([&] { return m_im->isJoined() && !classroom->session().maskUp(); }, 10000));
    EXPECT_FALSE(classroom->session().isRestarting());
    EXPECT_TRUE(
        waitFor([&] { return classroom->speakingArea()->speakLable()->text() == u"正在发言( 1 )"_s; }));
    EXPECT_EQ(online(*classroom), u"在线 (3)"_s);
}

} // namespace
