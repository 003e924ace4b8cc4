// From the login answer to the first paint of the timetable page: the timetable window against a bare
// web view loading the same address from the same stand-in school, in the same run, alternating; the
// medians of the runs are compared.
#include "BenchMedian.h"
#include "Corvalo/Base/QVWindow.h"
#include "Corvalo/CustomView/ImageLoader/QVImageLoader.h"
#include "Corvalo/CustomView/QVWebView/QVWebPage.h"
#include "Corvalo/Login/QVTimetablePageRules.h"
#include "Corvalo/Login/QVTimetableViewController.h"
#include "Corvalo/Login/QVTimetableWindow.h"
#include "Corvalo/QVAppManager/IMManager/IMManager.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Corvalo/QVAppManager/QVConfig/QVConfig.h"
#include "Corvalo/QVAppManager/QVNetwork/QVNetwork.h"
#include "School.h"
#include "TemporaryAppSetup.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

const QString kAddress = u"127.9.1.1"_s;

// Turns the event loop until done() holds; false after 30 seconds.
bool spinUntil(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so one that already holds returns true without
    // turning the loop.
    while (!done()) {
        if (clock.elapsed() > 30000)
            return false;
        // Each turn handles events for about 2 ms at most, which bounds how late a met condition
        // is noticed when single events are short.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }
    return true;
}

// Whether the page has painted the study page: the browser's own paint timing.
bool waitForFirstPaint(QWebEnginePage *page)
{
    // The answer may come after a time-out: it writes into state that outlives this call.
    struct Probe
    {
        bool painted = false;
        // True while a script call is under way. spinUntil tests the condition on each turn, and
        // without this flag each turn would queue another call in the page.
        bool asked = false;
    };
    const auto probe = std::make_shared<Probe>();
    return spinUntil([&] {
        // The path is tested first, so a blank page or one passed on the way to /study/ does not
        // count, even if it has painted.
        if (!probe->asked && page->url().path() == u"/study/"_s) {
            probe->asked = true;
            // The browser adds entries of type 'paint' once it has drawn something, so the
            // expression is false before the first paint and true from then on.
            page->runJavaScript(u"performance.getEntriesByType('paint').length > 0"_s,
                                [probe](const QVariant &v) {
                                    probe->painted = v.toBool();
                                    // Cleared after each answer, so a false one leads to a new
                                    // question on a later turn.
                                    probe->asked = false;
                                });
        }
        return probe->painted;
    });
}

// Holds the local school and the application objects that both sides of the comparison share.
// setUp() must return true before signIn() is called, because signIn() uses m_app. Members are
// destroyed in reverse order: the image loader, the link and the application go before the school
// they talk to, and the temporary directory goes last.
class Stage
{
public:
    bool setUp()
    {
        QString error;
        auto ca = school::SchoolCA::ensure(m_dir.filePath(u"ca/ca.pem"_s), &error);
        const QString shipped = QStringLiteral(CORVALO_SOURCE_DIR "/config/school.json");
        auto settings = school::SchoolSettings::fromConfigFile(shipped, &error);
        if (!ca || !settings)
            return false;
        m_school = std::make_unique<school::School>(*settings, *ca);
        // Port 0 lets the system pick a free port, so parallel runs do not collide. The chosen
        // port comes back in the result and is written into the addresses below.
        const auto https = m_school->listen(QHostAddress(kAddress), 0, true, &error);
        const auto http = m_school->listen(QHostAddress(kAddress), 0, false, &error);
        auto config = QVConfig::fromFile(shipped, &error);
        if (!https || !http || !config)
            return false;
        // withValue, withHost and withFixedHost return a changed configuration, so each result has
        // to be assigned back to moved.
        QVConfig moved = config->withValue(u"testCAPath"_s, ca->certificatePath());
        for (const QString &environment : QVConfig::environments()) {
            for (const QString &host : moved.hostNames(environment)) {
                const bool bare = !moved.host(environment, host).contains(u':');
                moved =
                    moved.withHost(environment, host, bare ? kAddress : u"%1:%2"_s.arg(kAddress).arg(*https));
            }
        }
        // Fixed hosts get the port whether or not their entry had one.
        for (const QString &host : moved.fixedHostNames())
            moved = moved.withFixedHost(host, u"%1:%2"_s.arg(kAddress).arg(*https));
        // Installed before the application, the link and the image loader are built, so whatever
        // they read from the current configuration already points to loopback.
        QVConfig::setCurrent(std::make_shared<const QVConfig>(moved));
        // The avatar comes from the school too: nothing leaves loopback.
        m_school->putFile(u"/avatar/10001.png"_s, QByteArray());
        m_avatar = u"http://%1:%2/avatar/10001.png"_s.arg(kAddress).arg(*http);

        QDir(m_dir.path()).mkpath(u"machine/etc"_s);
        const QVApp::Setup setup = temporaryAppSetup(m_dir);
        m_app = std::make_unique<QVApp>(setup);
        m_app->userDefaults().setValue(u"LayingEggs"_s, false);
        QVNetwork::setApp(m_app.get());
        m_link = std::make_unique<IMManager>(QVLinkEnvironment{});
        m_images = std::make_unique<QVImageLoader>(m_dir.filePath(u"Images"_s));
        return true;
    }

    // The destructor's body runs before the members are destroyed, so QVNetwork lets go of the
    // application while it still exists. After a setUp() that failed early this just sets null
    // again.
    ~Stage() { QVNetwork::setApp(nullptr); }

    // Signs in and returns once the answer is there, with the clock started at the answer.
    bool signIn(QElapsedTimer &clock)
    {
        bool done = false;
        QVNetwork::loginWithAccount(
            u"student01"_s, u"Secret+2024=/ok"_s, 0,
            [&](const QJsonValue &answer) {
                // Started inside the callback, so the login request itself is not measured, while
                // storing the user is.
                clock.start();
                // A missing objData gives an empty object here, not an error.
                m_app->setUserInfo(
                    QVUserInfoModel::fromJson(answer.toObject().value(u"objData"_s).toObject()));
                done = true;
            },
            [&](const QVNetworkError &) { done = true; });
        // Both callbacks set done, so a refused login ends the wait at once instead of after 30
        // seconds.
        return spinUntil([&] { return done; }) && m_app->userInfo();
    }

    QTemporaryDir m_dir;
    QString m_avatar;
    std::unique_ptr<school::School> m_school;
    std::unique_ptr<QVApp> m_app;
    std::unique_ptr<IMManager> m_link;
    std::unique_ptr<QVImageLoader> m_images;
};

void BM_LoginAnswerToTimetablePaint(benchmark::State &state)
{
    Stage stage;
    if (!stage.setUp()) {
        state.SkipWithError("the stand-in school did not start");
        return;
    }
    // The web engine starts its processes at the first page: not part of either side.
    {
        // The braces destroy the warm-up view and profile before the first measured run.
        QElapsedTimer clock;
        QWebEngineProfile profile;
        QWebEngineView warmUp;
        // The page belongs to the view, and the view is declared after the profile. It is
        // therefore destroyed first, as Qt requires: a profile must outlive its pages.
        warmUp.setPage(new QVWebPage(&profile, &warmUp));
        warmUp.show();
        // The start address is built from the signed-in application, so even the warm-up signs in.
        // Its clock is not read.
        stage.signIn(clock);
        warmUp.load(QUrl::fromEncoded(QVTimetableStartAddress(*stage.m_app).toUtf8()));
        waitForFirstPaint(warmUp.page());
    }
    std::vector<double> bareSeconds;
    std::vector<double> timetableSeconds;
    for (auto _ : state) {
        QElapsedTimer clock;
        {
            if (!stage.signIn(clock)) {
                state.SkipWithError("the sign-in failed");
                return;
            }
            // A profile made without a storage name is off the record, so each bare run starts
            // without the cookies and cache of the one before.
            QWebEngineProfile profile;
            QWebEngineView view;
            view.setPage(new QVWebPage(&profile, &view));
            view.resize(930, 577);
            view.show();
            view.load(QUrl::fromEncoded(QVTimetableStartAddress(*stage.m_app).toUtf8()));
            if (!waitForFirstPaint(view.page())) {
                state.SkipWithError("the bare view never painted the page");
                return;
            }
            // The clock has run since the login answer, so this covers building the view, loading
            // the page and painting it: 850,000,000 ns is stored as 0.85.
            bareSeconds.push_back(clock.nsecsElapsed() / 1e9);
        }
        {
            // A fresh sign-in restarts the same clock, so the second half is not charged for the
            // first.
            if (!stage.signIn(clock)) {
                state.SkipWithError("the sign-in failed");
                return;
            }
            std::unique_ptr<QWidget> window(
                QVMakeTimetableWindow(*stage.m_app, *stage.m_link, *stage.m_images));
            // The unique_ptr owns the window. If closing also deleted it, it would be deleted
            // twice.
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            window->show();
            // Nothing checks these casts at run time. They hold as long as QVMakeTimetableWindow
            // returns a QVWindow whose content controller is a QVTimetableViewController, so a
            // change there must be followed here.
            auto *timetable = static_cast<QVTimetableViewController *>(
                static_cast<QVWindow *>(window.get())->contentController());
            if (!waitForFirstPaint(timetable->webView()->page())) {
                state.SkipWithError("the timetable never painted the page");
                return;
            }
            timetableSeconds.push_back(clock.nsecsElapsed() / 1e9);
        }
    }
    // Each vector has one entry per completed iteration, 15 in a full run. The median is then the
    // eighth in order, and a single slow run hardly moves it.
    CorvaloBench::reportMedianRatio(state, bareSeconds, timetableSeconds, "ratio", 1.2);
}

BENCHMARK(BM_LoginAnswerToTimetablePaint)->Iterations(15)->Unit(benchmark::kMillisecond);

} // namespace
