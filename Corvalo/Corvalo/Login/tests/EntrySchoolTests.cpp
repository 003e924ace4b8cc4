/*
 * Takes the real login and update windows from the version check through download, mount or
 * sign-in, and checks what the school, the password store and the file manager saw. Each test sets
 * the school's answer before it opens the first login window, because the window's version check
 * decides whether an update window takes over or the login goes on. From there the tests mostly
 * wait for a request, a window or a state rather than a fixed time. The update services record a
 * quit, so the order of mount, folder and quit can be checked.
 */
#include "EntrySchoolSupport.h"

#include "Corvalo/Login/QVImageVerifyView.h"
#include "Corvalo/Login/QVLoginSession.h"
#include "Foundation/NSString/NSString+WJEncrypt.h"
#include "TemporaryAppSetup.h"
#include "TimerOrder.h"

#include <QDBusConnection>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The updateType here is the school's value, not the state the update window reports: 3 gives
// state 2, while 0 and 1 both give state 0. The default version counts as newer than the installed
// one.
QJsonObject offerAt(const QString &url, qint64 updateType, const QString &version = u"1.2.0"_s)
{
    return QJsonObject{{u"version"_s, version},
                       {u"spaceSize"_s, u"1MB"_s},
                       {u"updateContent"_s, u"修复若干问题"_s},
                       {u"url"_s, url},
                       {u"updateType"_s, updateType}};
}

// A session bus of the test's own, with a file manager on it that records the folders it is asked to
// show: the desktop's peer, reached over a real bus.
class FileManagerOnPrivateBus : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    // Leaves m_ready false if the daemon prints no address in time or a registration fails, so a
    // test has to check ready() first.
    FileManagerOnPrivateBus()
    {
        // Without forking, the daemon stays this process's child and the destructor can kill it.
        // It prints its address on standard output, which the wait below looks for.
        m_daemon.start(u"dbus-daemon"_s,
                       {u"--session"_s, u"--nofork"_s, u"--nopidfile"_s, u"--print-address"_s,
                        u"--address=unix:path=%1/bus"_s.arg(m_dir.path())});
        if (!m_daemon.waitForReadyRead(10000))
            return;
        // The address ends with a line break, which must go before it can be used to connect.
        const QString address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        QDBusConnection own = QDBusConnection::connectToBus(address, u"file-manager"_s);
        // The object is registered before the service name is claimed, so a client that finds the
        // name also finds ShowFolders() behind it.
        m_ready =
            own.registerObject(u"/org/freedesktop/FileManager1"_s, this, QDBusConnection::ExportAllSlots) &&
            own.registerService(u"org.freedesktop.FileManager1"_s);
        // A second connection under its own name, which client() later looks up. Calls made on it
        // pass through the daemon to the file manager's connection.
        QDBusConnection::connectToBus(address, u"client"_s);
    }
    ~FileManagerOnPrivateBus() override
    {
        // Both connections close while the daemon still runs, and the wait lets it end before its
        // QProcess is destroyed.
        QDBusConnection::disconnectFromBus(u"client"_s);
        QDBusConnection::disconnectFromBus(u"file-manager"_s);
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
    bool ready() const { return m_ready; }
    // The connection the client calls on.
    QDBusConnection client() const { return QDBusConnection(u"client"_s); }

    QStringList folders;

public slots:
    // Called from the event loop when the bus delivers a message, so a test has to wait for
    // folders to fill.
    void ShowFolders(const QStringList &uris, const QString &) { folders += uris; }

private:
    // Declared before the daemon, so the directory with the socket outlives the process.
    QTemporaryDir m_dir;
    QProcess m_daemon;
    bool m_ready = false;
};

} // namespace

TEST_F(EntrySchoolTest, VersionAnswersPerTest)
{
    // None (not newer than the installed version), newer, forced, web only.
    struct Case
    {
        QJsonObject offer;
        bool updateWindow;
        // The updateType() expected of the update window. It is compared only when updateWindow is
        // true.
        quint64 state;
    } const cases[] = {
        {offerAt(u"https://x/a.sqfs"_s, 0, QVApp::appVersion()), false, 0},
        {offerAt(u"https://x/a.sqfs"_s, 0), true, 0},
        {offerAt(u"https://x/a.sqfs"_s, 1, QVApp::appVersion()), true, 0},
        {offerAt(u"https://x/a.sqfs"_s, 3), true, 2},
    };
    // Counts the version requests over all cases, as the school's list keeps growing. The first
    // case uses two, its own and the later one that waitForEarlierRequests() sends, so the second
    // case waits for the third request.
    int versionRequests = 0;
    for (const Case &c : cases) {
        setOffer(c.offer);
        QVLoginViewController *login = openFirstLoginWindow();
        ASSERT_NE(login, nullptr);
        // Update windows of earlier cases are only hidden and may still count, so a new one shows
        // as growth over this number.
        const size_t before = made<QVUpdateViewController>().size();
        ASSERT_TRUE(waitForRoute(u"/rest/v1/appVersion/getNewestVersionV2"_s, ++versionRequests));
        if (c.updateWindow) {
            EXPECT_TRUE(waitFor([&] { return made<QVUpdateViewController>().size() > before; }));
        } else {
            // The school answered the window's check before it saw this later one.
            ASSERT_TRUE(waitForEarlierRequests());
            // The request behind the wait above is a version request too, and the next case's
            // count must include it.
            ++versionRequests;
        }
        const auto updates = made<QVUpdateViewController>();
        EXPECT_EQ(updates.size() > before, c.updateWindow)
            << c.offer.value(u"version"_s).toString().toStdString();
        if (c.updateWindow && updates.size() > before) {
            // One turn of the event loop lets the change of windows finish before the state and
            // the hidden login window are checked.
            QTest::qWait(0);
            EXPECT_EQ(updates.back()->updateType(), c.state);
            EXPECT_FALSE(login->window()->isVisible());
        }
        // Clears the screen for the next case without deleting the windows.
        for (QWidget *window : made<QWidget>())
            window->hide();
    }
}

TEST_F(EntrySchoolTest, CodeLoginWithTheCaptcha)
{
    QJsonObject fixtures = m_school->fixtures();
    // With this set, the school turns down a code request that has no captcha answer, so sending a
    // code takes two requests.
    fixtures.insert(u"captchaRequired"_s, true);
    fixtures.insert(u"newestVersion"_s, QJsonValue());
    m_school->setFixtures(fixtures);
    QVLoginViewController *login = openFirstLoginWindow();
    ASSERT_NE(login, nullptr);
    login->changeLoginTypeAction(login->smsLoginButton());
    login->nameText()->setFocus();
    QTest::keyClicks(login->nameText(), u"13800000001"_s);
    QTest::mouseClick(login->smsSendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return login->verifyView() != nullptr; }));
    QVImageVerifyView *captcha = login->verifyView();
    ASSERT_TRUE(waitFor([&] { return !captcha->image()->icon().isNull(); })) << "the captcha picture arrives";
    QTest::keyClicks(captcha->inputText(), u"k7p2"_s);
    QTest::mouseClick(captcha->confirmButton(), Qt::LeftButton);
    // A running timer shows that the second request was accepted, so both requests are in the
    // school's list when they are counted below.
    ASSERT_TRUE(waitFor([&] { return login->session().timers > 0; }));
    EXPECT_EQ(login->verifyView(), nullptr);
    const auto codes = m_school->requests(u"/rest/common/v1/sendSmsVerifyCode.do"_s);
    ASSERT_EQ(codes.size(), 2);
    // The first request may leave the field out or send it empty; both mean that no captcha was
    // answered yet.
    EXPECT_FALSE(codes[0].has(u"imgVerifyVal"_s) && !codes[0].value(u"imgVerifyVal"_s).isEmpty());
    EXPECT_EQ(codes[1].value(u"imgVerifyVal"_s), u"k7p2"_s);

    login->passwordText()->setFocus();
    // In code login the password field takes the SMS code, which is read from the fixtures so that
    // it matches what the school expects.
    QTest::keyClicks(login->passwordText(), m_school->fixtures().value(u"verifyCode"_s).toString());
    QTest::keyClick(login->passwordText(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !made<QWidget>().empty() && m_app->userInfo(); }));
    EXPECT_EQ(m_app->userInfo()->openId, u"10001"_s);
    EXPECT_EQ(m_school->requests(u"/rest/auth/v1/smsLogon.do"_s).size(), 1);
    // A code login leaves no password in the store.
    EXPECT_TRUE(m_keychain.passwords.empty());
}

TEST_F(EntrySchoolTest, AnOfferedUpdateIsDownloadedWithProgressAndMountedForReal)
{
    FileManagerOnPrivateBus fileManager;
    ASSERT_TRUE(fileManager.ready());
    // Replaced before the login window opens, so the update window is made with services that call
    // the private bus.
    m_updateServices = std::make_unique<RecordingUpdateServices>(*m_app, *m_mounter, fileManager.client());
    QString error;
    const auto image = school::makeUpdateImage(
        {{u"Corvalo.AppImage"_s, QByteArray(300000, 'x')}, {u"README.txt"_s, "Corvalo 1.2.0\n"}}, &error);
    ASSERT_TRUE(image) << error.toStdString();
    m_school->putFile(u"/download/Corvalo-1.2.0.sqfs"_s, *image);
    setOffer(offerAt(u"https://"_s + m_https + u"/download/Corvalo-1.2.0.sqfs"_s, 0));
    ASSERT_NE(openFirstLoginWindow(), nullptr);
    ASSERT_TRUE(waitFor([&] { return !made<QVUpdateViewController>().empty(); }));
    QVUpdateViewController *update = made<QVUpdateViewController>().front();
    QTest::qWait(0);
    std::vector<int> progress;
    // Connected before the click, so the first steps of the download are recorded as well.
    QObject::connect(update->progressIndicator(), &QProgressBar::valueChanged, update,
                     [&](int value) { progress.push_back(value); });
    QTest::mouseClick(update->downloadButton(), Qt::LeftButton);
    // State 3 means the file is complete. The same button then mounts it instead of downloading.
    ASSERT_TRUE(waitFor([&] { return update->updateType() == 3; }, 10000));
    EXPECT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1000);
    QFile downloaded(update->dmgPath());
    ASSERT_TRUE(downloaded.open(QIODevice::ReadOnly));
    // Compares the whole file with the image, as a full progress bar alone would not show that the
    // content is right.
    EXPECT_EQ(downloaded.readAll(), *image);

    QTest::mouseClick(update->downloadButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !m_updateServices->mountPoints.empty(); }, 10000));
    const QString point = m_updateServices->mountPoints.front();
    // The mount point lies directly in the runtime directory given to the mounter.
    EXPECT_EQ(QFileInfo(point).absolutePath(), m_runtime);
    // The file manager shows the mounted image before the quit.
    ASSERT_TRUE(waitFor([&] { return !fileManager.folders.isEmpty(); }));
    // Checked as soon as the folder request arrives, which shows that the quit had not come first.
    EXPECT_TRUE(m_updateServices->terminations.empty());
    EXPECT_EQ(fileManager.folders, QStringList{QUrl::fromLocalFile(point).toString()});
    // Read through the URL the file manager received, so this shows that the URL leads to the
    // mounted content.
    QFile readme(QUrl(fileManager.folders.front()).toLocalFile() + u"/README.txt"_s);
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    EXPECT_EQ(readme.readAll(), "Corvalo 1.2.0\n");
    // Read-only: nothing can be written onto the image.
    QFile onImage(point + u"/README.txt"_s);
    EXPECT_FALSE(onImage.open(QIODevice::WriteOnly | QIODevice::Append));
    // The quit follows about two seconds after the mount, so the limit is set well above that.
    ASSERT_TRUE(waitFor([&] { return !m_updateServices->terminations.empty(); }, 4000));
    EXPECT_EQ(m_updateServices->terminations, std::vector<qint64>{2});
}

TEST_F(EntrySchoolTest, AFailingMountToolShowsStateOne)
{
    QString error;
    const auto image = school::makeUpdateImage({{u"README.txt"_s, "x"}}, &error);
    ASSERT_TRUE(image) << error.toStdString();
    m_school->putFile(u"/download/Corvalo-1.2.0.sqfs"_s, *image);
    setOffer(offerAt(u"https://"_s + m_https + u"/download/Corvalo-1.2.0.sqfs"_s, 0));
    // The unknown option makes the mount tool fail after a good download. The services are rebuilt
    // below because the old ones refer to the mounter replaced here.
    m_mounter = std::make_unique<QVDiskImageMounter>(
        QVDiskImageMounter::Tool{u"squashfuse"_s,
                                 {u"-o"_s, u"no-such-option"_s, u"{image}"_s, u"{mountPoint}"_s}},
        m_runtime);
    m_updateServices = std::make_unique<RecordingUpdateServices>(*m_app, *m_mounter);
    ASSERT_NE(openFirstLoginWindow(), nullptr);
    ASSERT_TRUE(waitFor([&] { return !made<QVUpdateViewController>().empty(); }));
    QVUpdateViewController *update = made<QVUpdateViewController>().front();
    QTest::qWait(0);
    // The first call downloads and leads to state 3; the second, made in that state, tries to
    // mount and ends in state 1.
    update->goToDownloadAction();
    ASSERT_TRUE(waitFor([&] { return update->updateType() == 3; }, 10000));
    update->goToDownloadAction();
    ASSERT_TRUE(waitFor([&] { return update->updateType() == 1; }, 10000));
    EXPECT_EQ(update->titleLabel()->text(), u"下载失败"_s);
    EXPECT_TRUE(m_updateServices->mountPoints.empty());
    // The failed attempt leaves no mount directory behind.
    EXPECT_TRUE(QDir(m_runtime).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    // A check made at once would also pass with a quit still pending, so the time of that quit has
    // to go by first.
    ASSERT_TRUE(timerorder::passTimers(2200ms)); // past a quit two seconds after the mount
    EXPECT_TRUE(m_updateServices->terminations.empty());
}

TEST_F(EntrySchoolTest, IgnoreStoresTheVersionAndTheNextLoginWindowSignsInByItself)
{
    m_app->userDefaults().setValue(u"AutoLogin"_s, true);
    m_app->userDefaults().setValue(u"Account"_s, u"student01"_s);
    // The store's key is the bundle ID, a slash and the account. With AutoLogin and Account set as
    // well, a login window can sign in without typing.
    m_keychain.passwords[m_app->appBundleID() + u"/student01"_s] = u"Secret+2024=/ok"_s;
    setOffer(offerAt(u"https://"_s + m_https + u"/download/Corvalo-1.2.0.sqfs"_s, 0));
    QVLoginViewController *first = openFirstLoginWindow();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(waitFor([&] { return !made<QVUpdateViewController>().empty(); }));
    // The offered update holds the automatic sign-in back: the update window is up and no logon
    // was sent.
    EXPECT_TRUE(m_school->requests(u"/rest/auth/v1/accountLogon.do"_s).isEmpty());
    QVUpdateViewController *update = made<QVUpdateViewController>().front();
    QTest::qWait(0);
    QTest::mouseClick(update->ignoreButton(), Qt::LeftButton);
    // The ignored version is stored encrypted with the app key, so it is decrypted before it is
    // compared.
    const QString stored = m_app->userDefaults().value(u"IV"_s).toString();
    EXPECT_EQ(WJ::wj_decryptedWithAESUsingKey(stored, m_config->appKey()), u"1.2.0"_s);
    ASSERT_TRUE(waitForRoute(u"/rest/auth/v1/accountLogon.do"_s, 1));
    // The test opened the first login window and ignoring the update asked for the second. The
    // single version request below shows that the second window did not check again.
    EXPECT_EQ(std::count(m_factory.asked.begin(), m_factory.asked.end(), u"Login"_s), 2);
    EXPECT_EQ(std::count(m_factory.asked.begin(), m_factory.asked.end(), u"Update"_s), 1);
    EXPECT_EQ(m_school->requests(u"/rest/v1/appVersion/getNewestVersionV2"_s).size(), 1);
    ASSERT_TRUE(waitFor([&] { return m_app->userInfo() != nullptr; }));
    EXPECT_EQ(m_app->userInfo()->openId, u"10001"_s);

    // A later first window of a new process skips the ignored version and signs in too.
    const QVApp::Setup setup = temporaryAppSetup(m_dir);
    // The windows were built on the old app, so they go before it is replaced.
    for (const QPointer<QWidget> &window : m_factory.windows)
        delete window.data();
    m_app->setWindowFactory(nullptr);
    // The network layer holds a pointer to the app, which is cleared before the assignment below
    // destroys the old one.
    QVNetwork::setApp(nullptr);
    // Built from a setup in the same directory, so the ignored version and the login settings are
    // still there for the new app.
    m_app = std::make_unique<QVApp>(setup);
    QVNetwork::setApp(m_app.get());
    m_app->setWindowFactory(&m_factory);
    // The old services refer to the app that is gone, so they are rebuilt before a window can use
    // them.
    m_updateServices = std::make_unique<RecordingUpdateServices>(*m_app, *m_mounter);
    ASSERT_NE(openFirstLoginWindow(), nullptr);
    // The school kept its list over the change of app, so the second logon is the one from the new
    // app.
    ASSERT_TRUE(waitForRoute(u"/rest/auth/v1/accountLogon.do"_s, 2));
    // The earlier update window was deleted above and no longer counts, so an empty list means the
    // new app opened none.
    EXPECT_TRUE(made<QVUpdateViewController>().empty());
}

#include "EntrySchoolTests.moc"
