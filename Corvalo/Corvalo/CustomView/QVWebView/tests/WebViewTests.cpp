/*
 * Runs the web view against a test host that serves each courseware both as a zip package and as
 * single files. The tests open a courseware, ask the page through JavaScript what it loaded or
 * heard, and read the host's record to see what was really fetched. Page and bridge answer
 * asynchronously, so the checks poll with a time limit. User, classroom and caches sit in the
 * shared application object, which the fixture fills before each test.
 */
#include "CoursewareFixture.h"

#include "Corvalo/CustomView/QVDrawView/QVDrawView.h"
#include "Corvalo/CustomView/QVProgressView/QVProgressView.h"
#include "Corvalo/CustomView/QVWebView/QVWebView.h"
#include "Corvalo/Messages/PPTModel.h"
#include "Corvalo/Models/QVChannelModel.h"
#include "Corvalo/Models/QVUserInfoModel.h"
#include "Corvalo/QVAppManager/PPTManager/PPTManager.h"
#include "LessonCourseware.h"
#include "WKJSBridge.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QVariant>
#include <QWebEnginePage>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Runs `script` in the page and waits for its answer.
QVariant evaluate(QWebEnginePage *page, const QString &script)
{
    // The answer lives in shared storage because the callback may still fire after the wait has
    // given up and this frame is gone. A timeout gives an invalid QVariant.
    auto answer = std::make_shared<std::optional<QVariant>>();
    page->runJavaScript(script, [answer](const QVariant &value) { *answer = value; });
    QTest::qWaitFor([&] { return answer->has_value(); }, 10000);
    return answer->value_or(QVariant());
}

class WebViewTest : public CoursewareTest
{
protected:
    // The run command's HTML courseware, as a package and as its files.
    void serveLessonPackage()
    {
        const QList<school::ZipEntry> lesson = school::lessonWebPackage();
        m_host->putFile(u"/packs/lesson-web.zip"_s, school::makeZip(lesson));
        // Names ending in "/" are folders and have no content to serve.
        for (const school::ZipEntry &entry : lesson) {
            if (!entry.name.endsWith('/'))
                m_host->putFile(u"/cw/lesson-web/"_s + QString::fromUtf8(entry.name), entry.data);
        }
    }

    void SetUp() override
    {
        CoursewareTest::SetUp();
        QFile font(u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"_s);
        // The package needs a real font file for the page to load. A fatal failure in SetUp keeps
        // the test body from running.
        ASSERT_TRUE(font.open(QIODevice::ReadOnly)) << "fonts-dejavu-core is missing";
        m_package = school::htmlPackage(font.readAll());
        // The host has every file of the package too: a request that is not answered locally
        // would still succeed, and shows up in the host's record.
        for (const school::ZipEntry &entry : m_package) {
            if (!entry.name.endsWith('/'))
                m_host->putFile(u"/cw/h1/"_s + QString::fromUtf8(entry.name), entry.data);
        }
        m_host->putFile(u"/packs/h1.zip"_s, school::makeZip(m_package));
        m_startPage = m_cdn + u"/cw/h1/web/index.html"_s;
        QVApp &app = QVApp::sharedApp();
        app.setCoursewareID(u"h1"_s);
        app.setCoursewareURL(m_startPage);
        app.setUserToken(u"user-token-10001"_s);
        auto user =
            QVUserInfoModel::fromJson(QJsonObject{{u"realName"_s, u"李小明"_s}, {u"openID"_s, u"10001"_s}});
        app.setUserInfo(user);
        // The lecturer's ID, which the page should be told only when the user has role 1.
        auto channel = QVChannelModel::fromJson(QJsonObject{{u"anchorID"_s, u"20001"_s}});
        app.setChannelInfo(channel);
    }

    // The page's report once it has loaded everything and heard from "getUserInfo".
    QJsonObject report(QVWebView &view)
    {
        // Until the page sets window.report the script returns the text "null", which is no JSON
        // object, so polling goes on. After 30 seconds the result is still empty, and callers
        // assert on that.
        QJsonObject result;
        waitFor(
            [&] {
                const QJsonDocument document = QJsonDocument::fromJson(
                    evaluate(view.page(), u"JSON.stringify(window.report || null)"_s).toString().toUtf8());
                if (document.isObject())
                    result = document.object();
                return !result.isEmpty();
            },
            30000);
        return result;
    }

    QStringList hostRequestsButFavicon() const
    {
        // The web engine may ask for an icon on its own, which would upset comparisons with an
        // exact list.
        QStringList paths = m_host->requestedPaths();
        paths.removeAll(u"/favicon.ico"_s);
        return paths;
    }

    QList<school::ZipEntry> m_package;
    QString m_startPage;
};

TEST_F(WebViewTest, APackageLoadsItsFilesLocallyAndTalksThroughTheBridge)
{
    QVWebView view(m_packages, QVApp::sharedApp(), PPTManager::sharedPPT());
    view.resize(800, 600);
    view.show();
    view.showCoursewareWithResurl(m_cdn + u"/packs/h1.zip"_s, m_startPage, u"h1"_s);
    const QJsonObject loaded = report(view);
    ASSERT_FALSE(loaded.isEmpty());
    EXPECT_EQ(view.page()->url().toString(), m_startPage + u"?deviceType=IOS&iOS=12.1"_s);
    EXPECT_TRUE(loaded.value(u"script"_s).toBool());
    EXPECT_TRUE(loaded.value(u"module"_s).toBool());
    EXPECT_EQ(loaded.value(u"css"_s).toString(), u"rgb(1, 2, 3)"_s);
    EXPECT_EQ(loaded.value(u"image"_s).toInt(), 32);
    EXPECT_EQ(loaded.value(u"font"_s).toInt(), 1);
    // Only the package and the start page came from the host.
    EXPECT_EQ(hostRequestsButFavicon(), (QStringList{u"/packs/h1.zip"_s, u"/cw/h1/web/index.html"_s}));

    const QJsonObject info =
        QJsonDocument::fromJson(loaded.value(u"userInfo"_s).toString().toUtf8()).object();
    // Seven keys, without lectureID, because this user does not have role 1. QJsonObject keeps its
    // keys sorted, hence the order of the list.
    EXPECT_EQ(info.keys(), (QStringList{u"clientID"_s, u"deviceType"_s, u"group_id"_s, u"openID"_s,
                                        u"token"_s, u"userRole"_s, u"username"_s}));
    EXPECT_EQ(info.value(u"username"_s).toString(), u"李小明"_s);
    EXPECT_EQ(info.value(u"token"_s).toString(), u"user-token-10001"_s);
    EXPECT_EQ(info.value(u"group_id"_s).toString(), u"30001"_s);
    // The page's report can be complete before its "setPageFinished" has reached the view, so this
    // is waited for separately.
    ASSERT_TRUE(waitFor([&] { return view.isPageFinished(); }));

    // The same courseware again only redraws; the page is not loaded again.
    view.showCoursewareWithResurl(m_cdn + u"/packs/h1.zip"_s, m_startPage, u"h1"_s);
    // A reload that does not happen gives no signal, so the test waits a fixed time. Another load
    // of the start page would raise the count above the two requests seen so far.
    QTest::qWait(300);
    EXPECT_EQ(hostRequestsButFavicon().size(), 2);

    // A message is drawn once the page is ready.
    auto board = std::make_shared<PPTModel>();
    board->ppt_cmd = PPTModel::kSingleMessage;
    board->messageBody->width = 1280;
    board->messageBody->height = 720;
    view.setModel(board);
    // Drawing is queued by setModel, so the overlay appears only once the event loop has run.
    ASSERT_TRUE(waitFor([&] { return view.drawView() && view.drawView()->renderCount() > 0; }));
    // The picture is for looking at by hand; nothing checks it.
    view.grab().save(QDir::temp().filePath(u"corvalo-webview.png"_s));
}

TEST_F(WebViewTest, TheTeacherHearsTheLecturer)
{
    // Role 1 has to be in place before the page asks "getUserInfo", since the answer is put
    // together at that moment.
    enter(u"20001"_s, 1);
    QVWebView view(m_packages, QVApp::sharedApp(), PPTManager::sharedPPT());
    view.resize(400, 300);
    view.show();
    view.showCoursewareWithResurl(m_cdn + u"/packs/h1.zip"_s, m_startPage, u"h1"_s);
    const QJsonObject loaded = report(view);
    const QJsonObject info =
        QJsonDocument::fromJson(loaded.value(u"userInfo"_s).toString().toUtf8()).object();
    // The seven usual keys and lectureID.
    EXPECT_EQ(info.size(), 8);
    EXPECT_EQ(info.value(u"lectureID"_s).toString(), u"20001"_s);
    EXPECT_EQ(info.value(u"userRole"_s).toString(), u"1"_s);
}

TEST_F(WebViewTest, NoOverlayBeforeThePageIsReadyAndNoPackageWithoutAnId)
{
    // Slowed down so that the view can be examined in the middle of the download.
    m_host->setSlow(u"/packs/h1.zip"_s, 4096, 30);
    QVWebView view(m_packages, QVApp::sharedApp(), PPTManager::sharedPPT());
    view.resize(400, 300);
    view.show();
    view.showCoursewareWithResurl(m_cdn + u"/packs/h1.zip"_s, m_startPage, u"h1"_s);
    // The bar is expected as soon as the call returns, without waiting for the transfer.
    EXPECT_TRUE(view.progressView());
    auto board = std::make_shared<PPTModel>();
    board->messageBody->width = 1280;
    board->messageBody->height = 720;
    view.setModel(board);
    // The slow package is part way down.
    ASSERT_TRUE(waitFor([&] {
        if (!view.progressView())
            return false;
        // A percentage strictly between 0 and 100 proves that data is flowing and the package is
        // not complete. The bar is looked up afresh each time because the view deletes it when the
        // download ends.
        const QString shown = view.progressView()->progressText()->text();
        return shown.endsWith(u'%') && shown != u"0%"_s && shown != u"100%"_s;
    }));
    // The model was set during the download, yet no overlay exists: drawing is held back until the
    // page has reported itself finished.
    EXPECT_FALSE(view.isPageFinished());
    EXPECT_FALSE(view.drawView());

    QVWebView other(m_packages, QVApp::sharedApp(), PPTManager::sharedPPT());
    other.show();
    // As a folder name under the caches, "../x" would lead out of them. The fetch is refused on
    // the spot, which hides the view and leaves no bar.
    other.showCoursewareWithResurl(m_cdn + u"/packs/x.zip"_s, m_cdn + u"/x/index.html"_s, u"../x"_s);
    EXPECT_TRUE(other.isHidden());
    EXPECT_FALSE(other.progressView());
}

TEST_F(WebViewTest, APackageInTheCacheLoadsAtOnceAndSceneChangesReachThePage)
{
    // The listed ID and the unpacked folder are set up by hand to make the package count as ready,
    // so the view skips the download.
    QVApp::sharedApp().zips().append(u"h1"_s);
    const QString folder = QDir(QVApp::sharedApp().cachesPath()).filePath(u"h1"_s);
    const QString archive = QDir(QVApp::sharedApp().cachesPath()).filePath(u"h1.zip"_s);
    QFile zip(archive);
    ASSERT_TRUE(zip.open(QIODevice::WriteOnly));
    zip.write(school::makeZip(m_package));
    // Closed before unpacking, so that buffered bytes are in the file when it is read.
    zip.close();
    ASSERT_TRUE(QVWebView::unzipWithPath(archive, folder));

    QVWebView view(m_packages, QVApp::sharedApp(), PPTManager::sharedPPT());
    view.resize(400, 300);
    view.show();
    view.showCoursewareWithResurl(m_cdn + u"/packs/h1.zip"_s, m_startPage, u"h1"_s);
    EXPECT_FALSE(view.progressView());
    ASSERT_FALSE(report(view).isEmpty());
    // The zip is missing from the record, so the page was loaded straight from the cached package.
    EXPECT_EQ(hostRequestsButFavicon(), QStringList{u"/cw/h1/web/index.html"_s});

    // The page gets its handler before the scene changes, so the call finds someone to take it and
    // its value is kept in window.scenes.
    evaluate(
        view.page(),
        u"window.scenes = []; jsBridge.register('changeScene', function (d) { window.scenes.push(d); });"_s);
    view.changeMediaScene(2);
    QString scenes;
    // The bridge call takes a while to arrive, so the page is asked again until the list holds
    // exactly the one scene.
    ASSERT_TRUE(waitFor([&] {
        scenes = evaluate(view.page(), u"JSON.stringify(window.scenes)"_s).toString();
        return scenes == u"[2]"_s;
    })) << scenes.toStdString();
    EXPECT_EQ(view.mediaScene(), 2);

    view.finishClass();
    EXPECT_TRUE(view.isHidden());
    // Both addresses are empty again, so the same courseware could be opened anew.
    EXPECT_TRUE(view.url().isEmpty());
    EXPECT_TRUE(view.resurl().isEmpty());
}

TEST_F(WebViewTest, OnlyTheLoadedStartPageHearsWhoTheUserIs)
{
    // The page notes "asked" before it puts the question and "answered" only in the reply. That
    // tells a refused question from a page whose script never ran.
    m_host->putFile(u"/other/page.html"_s, R"(<!doctype html><meta charset="utf-8"><script>
setupQVJSBridge(function (bridge) {
  window.asked = true;
  bridge.call("getUserInfo", function (answer) { window.answered = answer; });
});
</script>)");
    QVWebView view(m_packages, QVApp::sharedApp(), PPTManager::sharedPPT());
    view.resize(400, 300);
    view.show();
    // An answer ends the wait early. A refusal sends nothing back, so it can be recognised only by
    // letting the three seconds pass.
    const auto outcome = [&] {
        QString result;
        waitFor(
            [&] {
                result =
                    evaluate(view.page(), u"window.answered ? 'answered' : window.asked ? 'asked' : ''"_s)
                        .toString();
                return result == u"answered"_s;
            },
            3000);
        return result;
    };
    // Created before the first load so that its signal cannot be missed; the same spy then waits
    // for the second load. Both loads use the same file, and only the query tells them apart.
    QSignalSpy loaded(view.page(), &QWebEnginePage::loadFinished);
    // loadUrl records the address as the start page, which the plain load further down does not.
    view.loadUrl(m_cdn + u"/other/page.html"_s);
    ASSERT_TRUE(loaded.wait(10000));
    EXPECT_EQ(outcome(), u"answered"_s);
    // A page the view did not load as its start page asks in vain.
    view.load(QUrl(m_cdn + u"/other/page.html?next=1"_s));
    ASSERT_TRUE(loaded.wait(10000));
    EXPECT_EQ(outcome(), u"asked"_s);
}

TEST_F(WebViewTest, TheLessonsPageAnswersEveryCallOfTheClient)
{
    serveLessonPackage();
    QVWebView view(m_packages, QVApp::sharedApp(), PPTManager::sharedPPT());
    view.resize(400, 300);
    view.show();
    // The marks the page's functions left; a late answer writes into state that outlives the call.
    const auto marks = [&] {
        const auto text = std::make_shared<QString>();
        view.page()->runJavaScript(u"JSON.stringify(document.documentElement.dataset)"_s,
                                   [text](const QVariant &value) { *text = value.toString(); });
        waitFor([&] { return !text->isEmpty(); });
        return *text;
    };
    view.showCoursewareWithResurl(m_cdn + u"/packs/lesson-web.zip"_s,
                                  m_cdn + u"/cw/lesson-web/web/index.html"_s, u"lesson-web"_s);
    // The calls below need the loaded page: changeToPPTType sends nothing unless the view is at
    // its start page.
    ASSERT_TRUE(waitFor([&] { return view.isPageFinished(); }, 30000));

    // Each call the client makes on a courseware page runs the page's function of that name.
    view.changeToPPTType();
    view.changeMediaScene(2);
    view.bridge()->callHandler(u"closeDrawBoard"_s);
    // Each function leaves its mark in a data attribute of the root element. The exact text shows
    // that these three calls arrived with their values.
    EXPECT_TRUE(waitFor([&] { return marks() == uR"({"media":"stopped","scene":"2","board":"closed"})"_s; }))
        << marks().toStdString();
    // This replaces the mark "closed" that the call before it left.
    view.bridge()->callHandler(u"switchToFreeMode"_s);
    EXPECT_TRUE(waitFor([&] { return marks().contains(uR"("board":"free")"_s); })) << marks().toStdString();
}

// The page's console, as Qt's default handler would print it ("js: ...").
QStringList *g_console = nullptr;
// Qt takes a plain function as message handler, so the list is reached through a global pointer,
// which is null while no test collects.
void collectConsole(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (g_console && context.category && qstrcmp(context.category, "js") == 0)
        g_console->append(message);
}

TEST_F(WebViewTest, ACallMadeBeforeAnyCoursewareDoesNotReachTheNextPage)
{
    serveLessonPackage();
    QStringList console;
    g_console = &console;
    const QtMessageHandler previous = qInstallMessageHandler(collectConsole);
    // The guard also runs when an assertion ends the test early. It is declared after the list and
    // before the view, so the view is destroyed first, while messages can still be collected, and
    // the list goes last.
    const auto restore = qScopeGuard([previous] {
        qInstallMessageHandler(previous);
        g_console = nullptr;
    });
    QVWebView view(m_packages, QVApp::sharedApp(), PPTManager::sharedPPT());
    view.resize(400, 300);
    view.show();
    // Page courseware first: the stage tells the web view, which holds no page yet.
    view.changeToPPTType();
    view.showCoursewareWithResurl(m_cdn + u"/packs/lesson-web.zip"_s,
                                  m_cdn + u"/cw/lesson-web/web/index.html"_s, u"lesson-web"_s);
    ASSERT_TRUE(waitFor([&] { return view.isPageFinished(); }, 30000));
    // A call on the loaded page runs; by its answer any earlier call would have arrived too.
    view.changeToPPTType();
    // Shared with the callbacks, since a late one may write after the wait is over.
    const auto stopped = std::make_shared<bool>(false);
    ASSERT_TRUE(waitFor([&] {
        view.page()->runJavaScript(u"document.documentElement.dataset.media === 'stopped'"_s,
                                   [stopped](const QVariant &value) { *stopped = value.toBool(); });
        return *stopped;
    }));
    // A call that reached the page before its scripts existed would have left an error in the
    // console.
    EXPECT_TRUE(console.filter(u"Error"_s).isEmpty()) << console.join(u'\n').toStdString();
}

} // namespace
