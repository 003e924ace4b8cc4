#include "AppDelegate/AppDelegate.h"

#include "Corvalo/Base/QVWindow.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Corvalo/QVAppManager/QVConfig/QVConfig.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

// Stand-ins for the entry windows, named as the quit rule and the URL launch look for them.
// Stand-ins named as the windows the shell tells apart; their own namespace keeps them apart from
// the real classes the shell links.
namespace shelltest {

class QVLoginViewController : public QWidget
{
    Q_OBJECT
};

class QVTimetableViewController : public QWidget, public QVLaunchParametersReceiver
{
    Q_OBJECT
public:
    // Notes the channel as QVApp holds it at the moment of the call, so the test also proves that
    // the parameters were taken in beforehand.
    void launchParametersArrived() override { received << QVApp::sharedApp().channelID(); }
    QStringList received;
};

} // namespace shelltest

using shelltest::QVLoginViewController;
using shelltest::QVTimetableViewController;

namespace {

// The order of entries in calls is the order in which the delegate made its requests.
class FakeServices : public QVShellServices
{
public:
    void installSessionKeeper(QVApp &) override { calls << QStringLiteral("installSessionKeeper"); }
    void leaveChannelAndDestroy() override { calls << QStringLiteral("leaveChannelAndDestroy"); }
    void quitMessagingLink() override { calls << QStringLiteral("IMManager quit"); }
    void quitWhiteboardLink() override { calls << QStringLiteral("PPTManager quit"); }
    void layingEggs(const QString &event) override { calls << QStringLiteral("layingEggs ") + event; }
    void getInternetIP() override { calls << QStringLiteral("getInternetIP"); }
    void startReachabilityMonitoring() override { calls << QStringLiteral("reachability"); }
    QStringList calls;
};

// Counts the quit requests that get past the delegate.
class QuitSink : public QObject
{
public:
    QuitSink() { qApp->installEventFilter(this); }
    ~QuitSink() override { qApp->removeEventFilter(this); }
    int passed = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == qApp && event->type() == QEvent::Quit) {
            ++passed;
            // Stops the event here, or the application would really quit in the middle of the
            // tests.
            return true;
        }
        return false;
    }
};

const QString applicationKey = QStringLiteral("Q29ydmFsb1Rlc3RLZXkxMg");

class AppDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Starts from the default configuration and replaces only appKey, so the result does not
        // hang on the key that file carries.
        auto config = QVConfig::fromFile(QVConfig::defaultPath());
        ASSERT_TRUE(config.has_value());
        QVConfig::setCurrent(
            std::make_shared<const QVConfig>(config->withValue(QStringLiteral("appKey"), applicationKey)));
        // Nothing is answered here: the delegate stays in its waiting state until a test calls
        // pendingAnswer.
        delegate.setQuitQuestion([this](QWidget *, std::function<void(bool)> answer) {
            ++questions;
            pendingAnswer = std::move(answer);
        });
    }
    void TearDown() override { QVConfig::setCurrent(nullptr); }

    void showMainWindow(QWidget *controller)
    {
        window = std::make_unique<QVWindow>();
        window->setContentController(controller);
        window->show();
    }

    static QString url(const QString &json)
    {
        return QStringLiteral("corvalo:") + QString::fromLatin1(QUrl::toPercentEncoding(json));
    }

    // Declared before the delegate, which holds a reference to it; members are destroyed in
    // reverse order, so the services outlive their user.
    FakeServices services;
    AppDelegate delegate{services};
    std::unique_ptr<QVWindow> window;
    int questions = 0;
    std::function<void(bool)> pendingAnswer;
};

TEST_F(AppDelegateTest, ShutdownLeavesMediaThenBothLinksInOrder)
{
    delegate.applicationWillTerminate();
    // The second call must add nothing to the list compared below.
    delegate.applicationWillTerminate();
    EXPECT_EQ(services.calls,
              (QStringList{QStringLiteral("leaveChannelAndDestroy"), QStringLiteral("IMManager quit"),
                           QStringLiteral("PPTManager quit")}));
}

TEST_F(AppDelegateTest, QuitFromTheLoginWindowNeverAsks)
{
    showMainWindow(new QVLoginViewController);
    EXPECT_EQ(delegate.applicationShouldTerminate(), AppDelegate::TerminateReply::Now);
    EXPECT_EQ(questions, 0);
}

TEST_F(AppDelegateTest, QuitFromTheTimetableAsksAndOnlyConfirmQuits)
{
    showMainWindow(new QVTimetableViewController);
    // Filters run last-installed first: the delegate decides before the sink counts what got through.
    QuitSink sink;
    delegate.installQuitHandling();

    QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
    QCoreApplication::processEvents();
    // The question was asked and the event swallowed, so the sink has seen nothing yet.
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(sink.passed, 0);

    // Declining must reset the waiting state as well, or the next quit request would be held back
    // without a question.
    pendingAnswer(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(sink.passed, 0);
    EXPECT_FALSE(services.calls.contains(QStringLiteral("layingEggs 退出教室")));

    QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
    QCoreApplication::processEvents();
    EXPECT_EQ(questions, 2);
    pendingAnswer(true);
    // The approval only posts a new Quit event, so the loop has to turn once more before the sink
    // can count it.
    QCoreApplication::processEvents();
    EXPECT_EQ(sink.passed, 1);
    EXPECT_TRUE(services.calls.contains(QStringLiteral("layingEggs 退出教室")));
}

TEST_F(AppDelegateTest, TerminationReasonSkipsTheQuestion)
{
    showMainWindow(new QVTimetableViewController);
    QVApp::sharedApp().setTerminateType(1);
    EXPECT_EQ(delegate.applicationShouldTerminate(), AppDelegate::TerminateReply::Now);
    EXPECT_EQ(questions, 0);
    // sharedApp() outlives the test, so the reason is put back to 0 for the tests that follow.
    QVApp::sharedApp().setTerminateType(0);
    // Drops any Quit event still queued, so that it cannot reach a later test.
    QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
}

TEST_F(AppDelegateTest, UrlLaunchReachesTheTimetableOnceWithItsParameters)
{
    auto *timetable = new QVTimetableViewController;
    showMainWindow(timetable);
    delegate.handleURLEvent(url(QStringLiteral(
        "{\"openID\":42,\"channelID\":9001,\"sessionID\":\"s\",\"token\":\"t\",\"userRole\":2}")));
    // A list of exactly one entry shows that the controller was told once; the numeric channelID
    // comes back as text.
    EXPECT_EQ(timetable->received, QStringList{QStringLiteral("9001")});
    EXPECT_EQ(QVApp::sharedApp().openID(), QStringLiteral("42"));

    // Another user's payload is dropped while 42 is signed in.
    delegate.handleURLEvent(url(QStringLiteral("{\"openID\":43,\"channelID\":9002}")));
    EXPECT_EQ(timetable->received.size(), 1);
    // So is garbage.
    delegate.handleURLEvent(QStringLiteral("corvalo:%%%"));
    EXPECT_EQ(timetable->received.size(), 1);
}

TEST_F(AppDelegateTest, UrlLaunchAtTheLoginWindowIsOnlyStored)
{
    showMainWindow(new QVLoginViewController);
    const QString json = QStringLiteral("{\"openID\":42,\"channelID\":1}");
    delegate.handleURLEvent(url(json));
    // The login window is no receiver, so the JSON stays in QVApp unchanged, waiting for the
    // sign-in.
    EXPECT_EQ(QVApp::sharedApp().networkStartupParameters(), json);
    // Clears the shared state, so the stored launch does not leak into another test.
    QVApp::sharedApp().setNetworkStartupParameters(QString());
}

} // namespace

#include "AppDelegateTests.moc"
