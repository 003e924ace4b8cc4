/*
 * Drives QVApp's identity, its small stored values, its window controllers and its session timer
 * through the public calls. Launch parameters are set first and take effect in
 * handleLoginAuthJSON(); after that openID(), sessionID() and the roles combine them with the user
 * record and the client id. restart() puts a fresh QVApp in place where a case must not inherit
 * state. Window factories and session keepers are locals of a test passed by pointer, so the tests
 * detach them before those locals go away.
 */
#include "QVAppFixture.h"

#include "Corvalo/QVAppManager/QVTimings/QVTimings.h"

#include <QTest>
#include <QWidget>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

std::shared_ptr<QVUserInfoModel> userWithOpenId(const QString &openId)
{
    auto user = std::make_shared<QVUserInfoModel>();
    user->openId = openId;
    return user;
}

// Numeric ids come out as decimal strings. Role 5 is reported as role 1 with the 5 kept in
// tempuserRole(), a missing role reads as 2, and a missing open id falls back to the user record.
TEST_F(QVAppTest, LaunchParametersFillTheIdentity)
{
    const struct
    {
        const char *parameters;
        QString openID, channelID, sessionID, token, userRole, tempuserRole;
    } cases[] = {
        {R"({"openID": 1234567890123456, "channelID": 9876543210123, "sessionID": "s-1",
             "token": "t-1", "userRole": 2})",
         u"1234567890123456"_s, u"9876543210123"_s, u"s-1"_s, u"t-1"_s, u"2"_s, QString()},
        {R"({"openID": 11, "channelID": 5, "sessionID": "s", "token": "t", "userRole": 5})", u"11"_s, u"5"_s,
         u"s"_s, u"t"_s, u"1"_s, u"5"_s},
        // A classroom found by its code: no open id, no role.
        {R"({"channelID": 5, "sessionID": "s", "token": "t"})", u"from-user-record"_s, u"5"_s, u"s"_s, u"t"_s,
         u"2"_s, QString()},
    };
    for (const auto &c : cases) {
        restart();
        app().setUserInfo(userWithOpenId(u"from-user-record"_s));
        app().setNetworkStartupParameters(QString::fromUtf8(c.parameters));
        app().handleLoginAuthJSON();
        EXPECT_EQ(app().openID(), c.openID) << c.parameters;
        EXPECT_EQ(app().channelID(), c.channelID) << c.parameters;
        EXPECT_EQ(app().sessionID(), c.sessionID) << c.parameters;
        EXPECT_EQ(app().token(), c.token) << c.parameters;
        EXPECT_EQ(app().userRole(), c.userRole) << c.parameters;
        EXPECT_EQ(app().tempuserRole(), c.tempuserRole) << c.parameters;
    }
}

TEST_F(QVAppTest, MissingSessionIdBecomesTheClientId)
{
    app().setNetworkStartupParameters(u"{\"openID\": 1}"_s);
    app().handleLoginAuthJSON();
    // Checked first, because the comparison below would also hold for two empty strings.
    EXPECT_FALSE(app().clientID().isEmpty());
    EXPECT_EQ(app().sessionID(), app().clientID());
}

TEST_F(QVAppTest, LaterEntryReplacesEveryLaunchField)
{
    app().setNetworkStartupParameters(u"{\"openID\": 1, \"sessionID\": \"old\", \"token\": \"t\"}"_s);
    app().handleLoginAuthJSON();
    // This entry has no openID, sessionID or token, so a value left over from the first entry
    // would show up in the checks below.
    app().setNetworkStartupParameters(u"{\"channelID\": 2}"_s);
    app().handleLoginAuthJSON();
    EXPECT_EQ(app().openID(), u""_s); // nothing signed in and no launch id any more
    EXPECT_TRUE(app().token().isEmpty());
    EXPECT_EQ(app().sessionID(), app().clientID());
}

TEST_F(QVAppTest, OpenIdReadBeforeSignInIsNotPinned)
{
    // This early read finds neither a launch id nor a user. Its empty result must not be stored,
    // or the sign-in below would have no effect.
    EXPECT_EQ(app().openID(), u""_s);
    app().setUserInfo(userWithOpenId(u"1234567890123"_s));
    EXPECT_EQ(app().openID(), u"1234567890123"_s);
}

TEST_F(QVAppTest, LogoutDropsTheLaunchOpenId)
{
    app().setUserInfo(userWithOpenId(u"first"_s));
    app().setNetworkStartupParameters(u"{\"openID\": 42}"_s);
    app().handleLoginAuthJSON();
    // The launch id 42 wins over the open id of the user record until a logout.
    EXPECT_EQ(app().openID(), u"42"_s);

    app().setIsLogout(true);
    app().setUserInfo(userWithOpenId(u"second"_s));
    // Has to be checked before openID() is read, since that read ignores the old launch id and
    // also clears the flag.
    EXPECT_TRUE(app().isLogout());
    EXPECT_EQ(app().openID(), u"second"_s);
    EXPECT_FALSE(app().isLogout()); // cleared by the read
}

TEST_F(QVAppTest, ClientIdIsBase64OfTheHardwareUUID)
{
    writeMachineFile(u"etc/machine-id"_s, "3d1219c7c4c5404aaa1f6d2a48adfda4\n");
    EXPECT_EQ(app().clientID(),
              QString::fromLatin1(QByteArray("3D1219C7-C4C5-404A-AA1F-6D2A48ADFDA4").toBase64()));
}

TEST_F(QVAppTest, ClientIdWithoutHardwareUUIDIsRandomButFixedForTheRun)
{
    const QString first = app().clientID();
    // Decoding gives the UUID as text: 32 hex digits and 4 hyphens make 36 characters, in upper
    // case as with a hardware UUID.
    const QByteArray uuid = QByteArray::fromBase64(first.toLatin1());
    EXPECT_EQ(uuid.size(), 36);
    EXPECT_EQ(uuid, uuid.toUpper());
    EXPECT_EQ(app().clientID(), first);
    restart();
    EXPECT_NE(app().clientID(), first);
}

// The lower bound is 1: both 0 and -3 read as 1, while 4 comes back as it is.
TEST_F(QVAppTest, SerialNumberBelowOneReadsAsOne)
{
    for (const qint64 stored : {0, -3, 1}) {
        app().setSerialNumber(stored);
        EXPECT_EQ(app().serialNumber(), 1) << stored;
    }
    app().setSerialNumber(4);
    EXPECT_EQ(app().serialNumber(), 4);
}

TEST_F(QVAppTest, CollectionsAndCourseware)
{
    EXPECT_EQ(QVApp::gifList().size(), 25);
    EXPECT_EQ(QVApp::gifList().front(), u"+1"_s);
    EXPECT_EQ(QVApp::gifList().back(), u"thanks"_s);
    EXPECT_TRUE(app().isMICMute());

    // Pages are summed over the coursewares, and an empty one adds nothing: 3 + 0 + 1 = 4.
    app().coursewares() = {QVariantList{1, 2, 3}, QVariantList{}, QVariantList{4}};
    EXPECT_EQ(app().pageCount(), 4);

    app().addUploadingRow(3);
    app().addUploadingRow(1);
    // Row 3 is already listed, so the rows stay 3, 1 in the order in which they were first added.
    app().addUploadingRow(3);
    EXPECT_EQ(app().uploadingRows(), (QList<qint64>{3, 1}));
    app().removeUploadingRow(3);
    EXPECT_EQ(app().uploadingRows(), (QList<qint64>{1}));
}

TEST_F(QVAppTest, StoresThatNothingReadsYetStartEmptyAndKeepWhatIsSet)
{
    QVApp &a = app();
    EXPECT_FALSE(a.isFullScreen());
    EXPECT_EQ(a.showCoursewareRow(), 0);
    // isNull() is stricter than isEmpty(): a string set to empty text would fail here.
    for (const QString &text :
         {a.pushStreamUrl(), a.streamingUrl(), a.pptID(), a.pptURL(), a.systemLanguage()})
        EXPECT_TRUE(text.isNull());
    EXPECT_TRUE(a.systemFont().isEmpty());
    EXPECT_TRUE(a.systemFontDic().isEmpty());

    a.setIsFullScreen(true);
    a.setShowCoursewareRow(3);
    a.setPushStreamUrl(u"rtmp://push"_s);
    a.setStreamingUrl(u"https://play"_s);
    a.setPptID(u"ppt-1"_s);
    a.setPptURL(u"https://ppt"_s);
    a.setSystemLanguage(u"zh-Hans"_s);
    a.setSystemFont({u"PingFang SC"_s});
    a.setSystemFontDic({{u"title"_s, u"PingFang SC"_s}});
    const QStringList kept{a.pushStreamUrl(), a.streamingUrl(), a.pptID(), a.pptURL(), a.systemLanguage()};
    EXPECT_EQ(kept,
              (QStringList{u"rtmp://push"_s, u"https://play"_s, u"ppt-1"_s, u"https://ppt"_s, u"zh-Hans"_s}));
    EXPECT_TRUE(a.isFullScreen());
    EXPECT_EQ(a.showCoursewareRow(), 3);
    EXPECT_EQ(a.systemFont(), QVariantList{u"PingFang SC"_s});
    EXPECT_EQ(a.systemFontDic().value(u"title"_s), u"PingFang SC"_s);
}

TEST_F(QVAppTest, EachOfTheFourListsHasALockOfItsOwn)
{
    QVApp &a = app();
    WJLocking *locks[] = {&a.liveUsers().lock(), &a.handupUsers().lock(), &a.speakUsers().lock(),
                          &a.cpuUsageLock()};
    // Each lock is held in turn while the others are tried. The held one is skipped because it is
    // not recursive.
    for (WJLocking *lock : locks) {
        ASSERT_TRUE(lock->tryLock()); // made unlocked
        for (WJLocking *other : locks) {
            if (other != lock) {
                EXPECT_TRUE(other->tryLock()); // and not shared with another list
                // Released at once, so that the next round of the outer loop finds it free.
                other->unlock();
            }
        }
        lock->unlock();
    }
}

// Hands out a new plain widget for each request, notes the storyboard name in asked and keeps
// ownership in made. The widgets live as long as the factory, so two of them never share an
// address, which the pointer comparisons in the test rely on.
class FakeWindows : public QVWindowFactory
{
public:
    QWidget *instantiateInitialController(const QString &storyboard) override
    {
        asked << storyboard;
        auto *w = new QWidget;
        w->setObjectName(storyboard);
        made.emplace_back(w);
        return w;
    }
    QStringList asked;
    std::vector<std::unique_ptr<QWidget>> made;
};

TEST_F(QVAppTest, WindowControllers)
{
    FakeWindows windows;
    EXPECT_EQ(app().loginWC(), nullptr); // no factory yet
    app().setWindowFactory(&windows);

    QWidget *login = app().loginWC();
    // A second call gives a new login window, whereas the timetable and classroom windows below
    // are kept and returned again.
    EXPECT_NE(app().loginWC(), login);
    QWidget *timetable = app().timetableWC();
    EXPECT_EQ(app().timetableWC(), timetable);
    QWidget *classroom = app().classWC();
    EXPECT_EQ(app().classWC(), classroom);
    // Clearing the kept classroom window makes the next call ask the factory again, which gives
    // the second Classroom in the list below.
    app().setClassWC(nullptr);
    EXPECT_NE(app().classWC(), classroom);
    EXPECT_EQ(windows.asked,
              (QStringList{u"Login"_s, u"Login"_s, u"Timetable"_s, u"Classroom"_s, u"Classroom"_s}));
    EXPECT_EQ(timetable->objectName(), u"Timetable"_s);
    // The factory is destroyed at the end of this test body, before the fixture's QVApp.
    app().setWindowFactory(nullptr);
}

class CountingKeeper : public QVSessionKeeper
{
public:
    void autoRefreshUserSession() override { ++refreshes; }
    // A plain int is enough, because the refreshes arrive on the same thread that waits for them.
    int refreshes = 0;
};

// The timings are replaced before this test first uses app() and reset right after; the timer
// keeps its 15 ms. No user record is set, so the refreshes come without a sign-in.
TEST_F(QVAppTest, SessionTimerRefreshesOnTheMainThreadWhetherSignedInOrNot)
{
    QVTimings fast;
    fast.sessionRefresh = std::chrono::milliseconds(15);
    QVTimings::replace(fast);
    CountingKeeper keeper;
    app().setSessionKeeper(&keeper);
    QVTimings::reset();
    EXPECT_EQ(app().timer().interval(), 15);
    // qWaitFor() runs the event loop, without which the timer could not fire. Two refreshes need
    // about 30 ms of the 2000 allowed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return keeper.refreshes >= 2; }, 2000));
    app().setSessionKeeper(nullptr);
}

// A timer that belonged to the worker thread would never fire, as that thread ends without running
// an event loop. The checks therefore ask for both the QVApp and its timer to belong to the main
// thread.
TEST_F(QVAppTest, StateMadeOnAnotherThreadKeepsItsTimerOnTheMainThread)
{
    QVTimings fast;
    fast.sessionRefresh = std::chrono::milliseconds(15);
    QVTimings::replace(fast);
    std::unique_ptr<QVApp> made;
    std::thread([&] {
        QVApp::Setup setup;
        setup.settingsFile = m_dir.filePath(u"defaults.ini"_s);
        setup.machine = std::make_shared<MachineProfile>(machineRoot());
        made = std::make_unique<QVApp>(setup);
    }).join();
    // The worker has been joined by now, so made can be read here without a lock.
    QVTimings::reset();
    CountingKeeper keeper;
    made->setSessionKeeper(&keeper);
    EXPECT_EQ(made->thread(), QThread::currentThread());
    EXPECT_EQ(made->timer().thread(), QThread::currentThread());
    EXPECT_TRUE(QTest::qWaitFor([&] { return keeper.refreshes >= 1; }, 2000));
    made->setSessionKeeper(nullptr);
}

// Uses the process-wide instance instead of the fixture's. It needs the default timings, which is
// why tests that replace them also reset them: 1800 * 1000 ms is 30 minutes.
TEST(QVAppShared, OneInstanceWithTheRealInterval)
{
    QVApp &app = QVApp::sharedApp();
    EXPECT_EQ(&app, &QVApp::sharedApp());
    EXPECT_EQ(app.timer().interval(), 1800 * 1000);
    EXPECT_TRUE(app.timer().isActive());
}

} // namespace
