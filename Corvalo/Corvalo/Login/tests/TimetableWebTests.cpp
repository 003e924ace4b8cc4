// The timetable window on a real Qt WebEngine with the stand-in school's timetable site.
#include "Corvalo/Base/QVWindow.h"
#include "Corvalo/Classroom/Controls/QVClassroomControlRealSeams.h"
#include "Corvalo/CustomView/ImageLoader/QVImageLoader.h"
#include "Corvalo/CustomView/QVLoadingView/QVLoadingView.h"
#include "Corvalo/Login/QVTimetablePopView.h"
#include "Corvalo/Login/QVTimetableViewController.h"
#include "Corvalo/Login/QVTimetableWindow.h"
#include "TimetableFixture.h"
#include "WKJSBridge.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

using namespace timetabletest;

namespace {

// Under Xvfb, CORVALO_SCREENSHOTS names a folder for pictures of the screen.
void saveScreenshot(const QString &name)
{
    // An unset variable reads as empty, so ordinary runs take no pictures and skip the waiting
    // time below.
    const QString folder = qEnvironmentVariable("CORVALO_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    // Leaves the window time to be painted, since the picture is taken from the screen and not
    // from the widget.
    linktest::spin(std::chrono::milliseconds(600));
    QGuiApplication::primaryScreen()->grabWindow(0).save(folder + u'/' + name + u".png"_s);
}

// Takes the desktop's "https" opening for as long as it lives.
class SecurePageRecorder : public QObject
{
    Q_OBJECT

public:
    // The slot is called by its name, so it must stay a public slot of a Q_OBJECT class. The class
    // is defined in a .cpp, which is why the .moc is included at the end.
    SecurePageRecorder() { QDesktopServices::setUrlHandler(u"https"_s, this, "open"); }
    // Gives "https" back to the desktop, so later tests don't open pages into a destroyed
    // recorder.
    ~SecurePageRecorder() override { QDesktopServices::unsetUrlHandler(u"https"_s); }
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

// Runs the real timetable window against the school of the base fixture. Scripts evaluated in the
// page play the user's part there, and the results are read from the window, from QVApp, from the
// requests the school received and from the windows the factory made.
class TimetableWebTest : public TimetableTest
{
protected:
    void SetUp() override
    {
        TimetableTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(m_images.isValid());
        m_loader = std::make_unique<QVImageLoader>(m_images.path());
        // Must come before the avatar is set: the user changed below exists only after a
        // successful login.
        ASSERT_TRUE(signIn());
        // The avatar comes from the school too; nothing leaves loopback.
        QImage avatar(60, 60, QImage::Format_ARGB32);
        avatar.fill(QColor(0xf0, 0xa0, 0x40));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        avatar.save(&buffer, "PNG");
        m_school->putFile(u"/avatar/10001.png"_s, png);
        auto user = m_app->userInfo();
        user->avatarUrl = u"http://%1/avatar/10001.png"_s.arg(m_http);
        m_app->setUserInfo(user);

        // Replaces the factory's plain widget for this one name, while "Classroom" and "Login"
        // stay plain. Widgets from a maker are not in the factory's own list, so TearDown() has to
        // delete this window. The maker must be in place before timetableWC() is called.
        m_windows.makers[u"Timetable"_s] = [this] {
            return QVMakeTimetableWindow(*m_app, *m_link, *m_loader);
        };
        m_window = m_app->timetableWC();
        ASSERT_TRUE(m_window);
        // The window owns the controller, so this plain pointer is good only as long as m_window
        // lives. A controller of another type gives null and stops the set-up.
        m_timetable = qobject_cast<QVTimetableViewController *>(
            static_cast<QVWindow *>(m_window.data())->contentController());
        ASSERT_TRUE(m_timetable);
    }

    void TearDown() override
    {
        // The window was built on references to the loader, the link and the app, so it goes
        // first, then the loader, and the base class ends the rest. After a set-up that stopped
        // early the pointer is null and the delete does nothing.
        delete m_window;
        m_loader.reset();
        TimetableTest::TearDown();
    }

    QWebEnginePage *page() const { return m_timetable->webView()->page(); }

    // Shows the window and waits for the study page with the bridge in it.
    bool showAndWaitForStudyPage()
    {
        m_window->show();
        return waitForStudyPage();
    }

    bool waitForStudyPage()
    {
        // The start address is /ssoJump.do, so reaching /study/ shows that the redirect has been
        // followed. The script is tried only once host and path fit, and the bridge must be there
        // because the tests call through it.
        return waitFor(
            [&] {
                return page()->url().host() == m_address && page()->url().path() == u"/study/"_s &&
                       evaluate(u"!!window.jsBridge"_s).toBool();
            },
            20000);
    }

    // Turns the asynchronous answer of runJavaScript() into a return value by running the event
    // loop until it comes. With no answer within ten seconds the result is an invalid QVariant,
    // which toBool() reads as false.
    QVariant evaluate(const QString &script)
    {
        QVariant result;
        bool done = false;
        page()->runJavaScript(script, [&](const QVariant &value) {
            result = value;
            done = true;
        });
        waitFor([&] { return done; }, 10000);
        return result;
    }

    // The arguments are pasted between single quotes as they are, so they must not contain a quote
    // or a backslash. The closing "true" gives the script a simple value to return.
    void call(const QString &handler, const QString &data)
    {
        evaluate(u"callClient('%1', '%2'); true"_s.arg(handler, data));
    }

    QTemporaryDir m_images;
    std::unique_ptr<QVImageLoader> m_loader;
    QPointer<QWidget> m_window;
    QVTimetableViewController *m_timetable = nullptr;
};

TEST_F(TimetableWebTest, TheStudyPageEntersWithAPlainAndAnEncryptedPayload)
{
    ASSERT_TRUE(showAndWaitForStudyPage());
    EXPECT_EQ(m_timetable->versionText()->text(), u"V"_s + QVApp::appVersion());
    EXPECT_EQ(m_timetable->account()->text(), u"李小明"_s);
    EXPECT_EQ(m_window->size(), QVTimetableViewController::windowSize);
    // A remote page gets no file access.
    EXPECT_FALSE(page()->settings()->testAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls));
    saveScreenshot(u"timetable"_s);

    // Both rounds use the same window and page, and the school must see the same fields whichever
    // way the payload was packed.
    for (const bool encrypted : {false, true}) {
        SCOPED_TRACE(encrypted ? "encrypted" : "plain");
        // The factory's count keeps growing, so each round compares with its own start: 0 + 1 in
        // the first, 1 + 1 in the second.
        const int classrooms = m_windows.count(u"Classroom"_s);
        // Entering leaves the app marked as opened and the link connected. Both are put back, as
        // are the start-up parameters below, so the second round starts like the first.
        m_app->setIsOpened(false);
        m_link->executeDisconnectServer();
        if (!m_window->isVisible())
            m_window->show();
        m_app->setNetworkStartupParameters(QString());
        evaluate(u"enterLesson(5001, %1); true"_s.arg(encrypted ? u"true"_s : u"false"_s));
        ASSERT_TRUE(waitFor([&] { return m_windows.count(u"Classroom"_s) == classrooms + 1; }, 15000));

        const auto auth = m_school->requests(u"/rest/v1/channelAuth"_s);
        // Guards last(), which needs a non-empty list. The last request is the one of this round,
        // as the school keeps those of the round before.
        ASSERT_FALSE(auth.isEmpty());
        EXPECT_EQ(auth.last().value(u"channelID"_s), u"5001"_s);
        EXPECT_EQ(auth.last().value(u"openID"_s), u"10001"_s);
        EXPECT_EQ(auth.last().value(u"token"_s), u"tok-10001"_s);
        EXPECT_FALSE(m_timetable->loadingView());
        EXPECT_FALSE(m_window->isVisible());
    }
    // The page stays as it was: showing the window again loads nothing.
    const int jumps = requestCount(u"/ssoJump.do"_s);
    m_window->show();
    // There is no event to wait for when nothing should happen, so a fixed time gives an unwanted
    // load the chance to show up in the count.
    linktest::spin(std::chrono::milliseconds(300));
    EXPECT_EQ(requestCount(u"/ssoJump.do"_s), jumps);
}

TEST_F(TimetableWebTest, ASecondCallWhileEnteringStartsOneAuthorisation)
{
    ASSERT_TRUE(showAndWaitForStudyPage());
    // The late answer keeps the first entry under way while the pop-up and the further calls are
    // tried.
    m_school->setFault(u"/rest/v1/channelAuth"_s, {school::Fault::Kind::Delay, 600});
    evaluate(u"enterLesson(5001, false); true"_s);
    ASSERT_TRUE(waitFor([&] { return m_timetable->loadingView() != nullptr; }));
    saveScreenshot(u"timetable-entering"_s);
    // While entering, the account pop-up does not open.
    m_timetable->showPop();
    // Passes whether the pop-up was never made or was made and stays hidden.
    EXPECT_FALSE(m_timetable->popView() && m_timetable->popView()->isVisible());
    // One further call names the same lesson and one another. If 5002 were let through, it would
    // show in the number of requests or in the channel ID checked below.
    evaluate(u"enterLesson(5001, true); enterLesson(5002, false); true"_s);
    ASSERT_TRUE(waitFor([&] { return m_windows.count(u"Classroom"_s) == 1; }, 15000));
    linktest::spin(std::chrono::milliseconds(300));
    EXPECT_EQ(requestCount(u"/rest/v1/channelAuth"_s), 1);
    EXPECT_EQ(m_app->channelID(), u"5001"_s);
}

TEST_F(TimetableWebTest, APageOnAnotherHostCannotUseTheHandlers)
{
    ASSERT_TRUE(showAndWaitForStudyPage());
    // The same site served on an address that the configuration does not name.
    QString error;
    const QString foreign = u"127.7.%1"_s.arg(m_address.section(u'.', 2));
    // Port 0 lets the system choose a free one, and the chosen port comes back as the result.
    const auto port = m_school->listen(QHostAddress(foreign), 0, false, &error);
    ASSERT_TRUE(port) << error.toStdString();
    // Path and query are copied from the study page, so the two differ in where they come from and
    // not in what they ask for.
    m_timetable->webView()->load(QUrl(
        u"http://%1:%2%3?%4"_s.arg(foreign).arg(*port).arg(page()->url().path(), page()->url().query())));
    // The bridge must be present on this page too. Without it the calls below would fail for lack
    // of a bridge, and the test would say nothing about the handlers' own check of the page.
    ASSERT_TRUE(waitFor(
        [&] { return page()->url().host() == foreign && evaluate(u"!!window.jsBridge"_s).toBool(); }, 20000));

    evaluate(u"enterLesson(5001, false); true"_s);
    call(u"iosCorvaloEnterRecordedVideo"_s, u"/study/recorded/5001"_s);
    call(u"iosCorvaloEnterLoginProcess"_s, QString());
    linktest::spin(std::chrono::milliseconds(800));

    // Nothing may have come of the three calls: no authorisation for the lesson, no recorded page
    // or back button, and no logout with its hidden window.
    EXPECT_FALSE(m_timetable->loadingView());
    EXPECT_EQ(requestCount(u"/rest/v1/channelAuth"_s), 0);
    EXPECT_EQ(requestCount(u"/rest/auth/v1/logout.do"_s), 0);
    EXPECT_EQ(page()->url().path(), u"/study/"_s);
    EXPECT_TRUE(m_timetable->backButton()->isHidden());
    EXPECT_TRUE(m_window->isVisible());

    // Back on the school's page, the same call enters.
    m_timetable->goback();
    ASSERT_TRUE(waitForStudyPage());
    evaluate(u"enterLesson(5001, false); true"_s);
    EXPECT_TRUE(waitFor([&] { return requestCount(u"/rest/v1/channelAuth"_s) == 1; }));
}

TEST_F(TimetableWebTest, AnEntryPayloadThatDecodesToNothingIsRefused)
{
    ASSERT_TRUE(showAndWaitForStudyPage());
    // A lesson entered before: its fields are still in QVApp.
    enter(u"10001"_s, u"5002"_s);
    // None of these may fall back on the stored lesson: an entry carried on with the old fields
    // would ask for an authorisation of 5002.
    for (const QString &data :
         {u"corvalo:"_s, u"corvalo:bm90IGEgcGF5bG9hZA%3D%3D"_s, u"corvalo:%7Bbroken"_s, u"no scheme"_s}) {
        SCOPED_TRACE(data.toStdString());
        call(u"iosCorvaloEnterClassRoom"_s, data);
    }
    // callClient() always passes a string, so the bridge is called directly to send an empty
    // object and then no data at all.
    evaluate(
        u"setupQVJSBridge(function (b) { b.call('iosCorvaloEnterClassRoom', {}); b.call('iosCorvaloEnterClassRoom'); }); true"_s);
    linktest::spin(std::chrono::milliseconds(600));
    EXPECT_FALSE(m_timetable->loadingView());
    EXPECT_EQ(requestCount(u"/rest/v1/channelAuth"_s), 0);
    // A refused payload must also leave the stored fields as they were, not half overwritten.
    EXPECT_EQ(m_app->channelID(), u"5002"_s);

    // The same way in, with a payload that decodes, enters.
    evaluate(u"enterLesson(5001, false); true"_s);
    EXPECT_TRUE(waitFor([&] { return requestCount(u"/rest/v1/channelAuth"_s) == 1; }));
}

TEST_F(TimetableWebTest, AUrlSchemeLaunchWhileTheTimetableIsShownEnters)
{
    ASSERT_TRUE(showAndWaitForStudyPage());
    // The controller is looked up through its interface, and the comparison below makes sure that
    // this leads to the very object under test.
    auto *receiver = dynamic_cast<QVLaunchParametersReceiver *>(
        static_cast<QVWindow *>(m_window.data())->contentController());
    ASSERT_EQ(receiver, m_timetable);
    // The shell has stored the launch's parameters in QVApp.
    enter(u"10001"_s, u"5001"_s);
    receiver->launchParametersArrived();
    // Checked without waiting: the loading view has to be up when the call returns, before the
    // school has answered.
    EXPECT_TRUE(m_timetable->loadingView());
    ASSERT_TRUE(waitFor([&] { return m_windows.count(u"Classroom"_s) == 1; }, 15000));
    EXPECT_EQ(requestCount(u"/rest/v1/channelAuth"_s), 1);
    EXPECT_FALSE(m_timetable->loadingView());
}

TEST_F(TimetableWebTest, SupportOpensTheCustomerChatPageThatTheClassroomOpens)
{
    // Must exist before the click, or the desktop would open the page in a real browser.
    SecurePageRecorder desktop;
    ASSERT_TRUE(showAndWaitForStudyPage());
    QTest::mouseClick(m_timetable->supportButton(), Qt::LeftButton);
    ASSERT_EQ(desktop.opened.size(), 1);
    const QUrl page = desktop.opened.front();
    // The expected address is taken from the classroom's own set-up and not written out again, so
    // the two support buttons can't drift apart unnoticed.
    EXPECT_EQ(page, makeRealControlSeams(nullptr).supportURL);
    EXPECT_EQ(page.scheme(), u"https"_s);
    EXPECT_EQ(page.path(), u"/widget/standalone.html"_s);
    const QUrlQuery query(page);
    EXPECT_TRUE(query.hasQueryItem(u"eid"_s));
    EXPECT_TRUE(query.hasQueryItem(u"groupid"_s));
    // The click also reports the user's action to the school, exactly once.
    EXPECT_TRUE(waitFor([&] { return requestCount(u"/rest/v1/userBehavior/insertUserBehavior"_s) == 1; }));
}

TEST_F(TimetableWebTest, TheRecordedLessonLoadsOnlyAPathOfTheSchool)
{
    ASSERT_TRUE(showAndWaitForStudyPage());
    const QUrl study = page()->url();
    for (const QString &data : {u"//evil.example/x"_s, u"https://evil.example"_s}) {
        SCOPED_TRACE(data.toStdString());
        call(u"iosCorvaloEnterRecordedVideo"_s, data);
        // A refused call gives no sign, so the test waits long enough for a wrong load to change
        // the address.
        linktest::spin(std::chrono::milliseconds(700));
        EXPECT_EQ(page()->url(), study);
        EXPECT_TRUE(m_timetable->backButton()->isHidden());
    }

    call(u"iosCorvaloEnterRecordedVideo"_s, u"/study/recorded/5001?part=2#t=30"_s);
    ASSERT_TRUE(waitFor([&] { return page()->url().path() == u"/study/recorded/5001"_s; }));
    // The authority includes the port, so another server on the same host would not pass.
    EXPECT_EQ(page()->url().authority(), study.authority());
    EXPECT_EQ(evaluate(u"location.search + location.hash"_s).toString(), u"?part=2#t=30"_s);
    ASSERT_TRUE(waitFor([&] { return !m_timetable->backButton()->isHidden(); }));
    EXPECT_TRUE(waitFor([&] { return evaluate(u"!!document.getElementById('recorded')"_s).toBool(); }));
    // The visible frame of the screen, no narrower than the window's minimum.
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    // expandedTo() takes the larger value for width and height separately, so on a screen lower
    // than the minimum the window keeps its minimum height and still fills the width.
    EXPECT_EQ(m_window->geometry(),
              QRect(visible.topLeft(), visible.size().expandedTo(QVTimetableViewController::windowSize)));

    // Back reloads the timetable's address, not the previous page.
    const int jumps = requestCount(u"/ssoJump.do"_s);
    m_timetable->backButton()->click();
    // The button goes at once, before the page has loaded.
    EXPECT_TRUE(m_timetable->backButton()->isHidden());
    ASSERT_TRUE(waitForStudyPage());
    // The start address passes through /ssoJump.do, and a step back in the browser's history need
    // not. One more jump therefore shows that the timetable was loaded afresh.
    EXPECT_EQ(requestCount(u"/ssoJump.do"_s), jumps + 1);
    EXPECT_EQ(m_window->size(), QVTimetableViewController::windowSize);
}

TEST_F(TimetableWebTest, LogoutShowsTheLoginWindowAndTheNextAppearanceLoadsThePageAgain)
{
    ASSERT_TRUE(showAndWaitForStudyPage());
    m_timetable->showPop();
    ASSERT_TRUE(m_timetable->popView());
    EXPECT_TRUE(m_timetable->popView()->isVisible());
    EXPECT_EQ(m_timetable->popView()->outButton()->text(), u"退出登录"_s);
    EXPECT_EQ(m_timetable->popView()->y(), m_timetable->webView()->y());
    EXPECT_EQ(m_timetable->popView()->size(), QSize(100, 33));
    saveScreenshot(u"timetable-account"_s);

    call(u"iosCorvaloEnterLoginProcess"_s, QString());
    ASSERT_TRUE(waitFor([&] { return !m_window->isVisible(); }));
    // The same logout as the settings' account page: the window goes at once, the server is told.
    EXPECT_TRUE(waitFor([&] { return requestCount(u"/rest/auth/v1/logout.do"_s) == 1; }));
    EXPECT_TRUE(m_app->isLogout());
    EXPECT_EQ(m_windows.count(u"Login"_s), 1);
    EXPECT_FALSE(m_timetable->popView());
    // The page of the user who left must not stay in the hidden window, which is kept for the next
    // one.
    EXPECT_TRUE(waitFor([&] { return page()->url() == QUrl(u"about:blank"_s); }));

    // The next user signs in on this machine; the kept window loads the page anew, with the same
    // bridge and one set-up script.
    WKJSBridge *bridge = m_timetable->bridge();
    ASSERT_TRUE(signIn(u"teacher01"_s, u"Teach#2024"_s));
    const int jumps = requestCount(u"/ssoJump.do"_s);
    ASSERT_TRUE(showAndWaitForStudyPage());
    // After a logout, showing the window does load the page, unlike after a lesson, where the
    // number of jumps stays the same.
    EXPECT_EQ(requestCount(u"/ssoJump.do"_s), jumps + 1);
    EXPECT_TRUE(evaluate(u"document.body.innerText.indexOf('王老师') >= 0"_s).toBool());
    EXPECT_EQ(m_timetable->account()->text(), u"王老师"_s);
    EXPECT_EQ(m_timetable->bridge(), bridge);
    // Loading again must not add the set-up script a second time, or it would run twice in each
    // page.
    EXPECT_EQ(page()->scripts().find(u"SteupBridge_JS"_s).size(), 1);

    // The page's own logout works on the new page too.
    evaluate(u"document.getElementById('logout').click(); true"_s);
    // The requests add up over the test: one from the first logout and one from this click.
    EXPECT_TRUE(waitFor([&] { return requestCount(u"/rest/auth/v1/logout.do"_s) == 2; }));
}

TEST_F(TimetableWebTest, TheSearchPanelEntersTheClassroomFoundAndEmptiesTheField)
{
    ASSERT_TRUE(showAndWaitForStudyPage());
    // The empty field says what to type: its placeholder is drawn.
    QLineEdit *field = m_timetable->searchField();
    ASSERT_TRUE(field->text().isEmpty());
    EXPECT_EQ(field->placeholderText(), u"请输入教室编号"_s);
    const QImage empty = field->grab().toImage();
    // Counts pixels darker than 200 on the lightness scale of 0 to 255. A margin of 4 rows and 8
    // columns is left out so that the frame doesn't count; more than 20 such pixels can then only
    // be the drawn placeholder.
    int ink = 0;
    for (int y = 4; y < empty.height() - 4; ++y)
        for (int x = 8; x < empty.width() - 8; ++x)
            ink += empty.pixelColor(x, y).lightness() < 200 ? 1 : 0;
    EXPECT_GT(ink, 20);
    // No classroom has this number, so the panel opens with its tip instead of a result.
    m_timetable->searchField()->setText(u"NOPE99"_s);
    QTest::keyClick(m_timetable->searchField(), Qt::Key_Return);
    ASSERT_TRUE(
        waitFor([&] { return m_timetable->classroomView() && m_timetable->classroomView()->isVisible(); }));
    EXPECT_TRUE(m_timetable->classroomView()->classroomTip()->isVisible());
    // The panel hangs below the title bar, with its left edge under the field. The field's
    // position is converted to the window's coordinates, since it may lie inside another widget.
    EXPECT_EQ(m_timetable->classroomView()->pos(),
              QPoint(m_timetable->searchField()->mapTo(m_timetable, QPoint()).x(),
                     m_timetable->titleView()->height()));
    saveScreenshot(u"timetable-search-none"_s);

    m_timetable->searchField()->setText(u"JP3001"_s);
    QTest::keyClick(m_timetable->searchField(), Qt::Key_Return);
    // The panel may still be open from the search before, so its being visible proves nothing
    // here. The button for entering is what tells that a classroom was found.
    ASSERT_TRUE(waitFor([&] {
        return m_timetable->classroomView() &&
               m_timetable->classroomView()->intoClassroomButton2()->isVisible();
    }));
    EXPECT_EQ(m_timetable->classroomView()->intoClassroomButton1()->text(), u"日语初级 第3课"_s);
    saveScreenshot(u"timetable-search-found"_s);

    m_timetable->classroomView()->intoClassroomButton2()->click();
    // Field and panel are cleared by the click itself, before the classroom opens.
    EXPECT_TRUE(m_timetable->searchField()->text().isEmpty());
    EXPECT_FALSE(m_timetable->classroomView());
    ASSERT_TRUE(waitFor([&] { return m_windows.count(u"Classroom"_s) == 1; }, 15000));
    const auto auth = m_school->requests(u"/rest/v1/channelAuth"_s);
    // Exactly one request, which also makes first() valid.
    ASSERT_EQ(auth.size(), 1);
    EXPECT_EQ(auth.first().value(u"channelID"_s), u"5001"_s);
    // This entry has no payload from the page, and the session ID it sends is the app's own client
    // ID.
    EXPECT_EQ(auth.first().value(u"sessionID"_s), m_app->clientID());
}

} // namespace

#include "TimetableWebTests.moc"
