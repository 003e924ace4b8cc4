/*
 * Takes a courseware from its package to a page on show and lays the whiteboard over it. A request
 * records the package address, the page address and the file ID, then loads the page at once or
 * waits for the package service, whose callbacks compare their address with the recorded one
 * before they load anything. The page reports back through the bridge, and its "setPageFinished"
 * lets the overlay draw the current model. Commands from the overlay go to the page and to the
 * whiteboard link alike.
 */
#include "Corvalo/CustomView/QVWebView/QVWebView.h"

#include "Corvalo/CustomView/QVCoursewarePackages/QVCoursewarePackages.h"
#include "Corvalo/CustomView/QVProgressView/QVProgressView.h"
#include "Corvalo/CustomView/QVURLProtocol/QVURLProtocol.h"
#include "Corvalo/CustomView/QVWebView/QVWebPage.h"
#include "Corvalo/CustomView/QVWebView/QVWebRendering.h"
#include "Corvalo/CustomView/QVZipArchive/CoursewareProgress.h"
#include "Corvalo/Messages/PPTModel.h"
#include "Corvalo/Models/QVChannelModel.h"
#include "Corvalo/Models/QVUserInfoModel.h"
#include "Corvalo/QVAppManager/IMManager/QVWireNumbers.h"
#include "Corvalo/QVAppManager/PPTManager/PPTManager.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Foundation/NSDictionary/NSDictionary+WJCommon.h"
#include "Foundation/NSDictionary/WJOrderedMap.h"
#include "Foundation/NSString/NSString+WJCommon.h"
#include "QVLog.h"
#include "WKJSBridge.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>

using namespace Qt::StringLiterals;

QVWebView::QVWebView(QVCoursewarePackages &packages, QVApp &app, PPTManager &whiteboard,
                     QWebEngineProfile *profile, QWidget *parent)
    : QWebEngineView(parent), m_packages(packages), m_app(app), m_whiteboard(whiteboard)
{
    // Before the page: the web engine reads the scene graph's backend when it starts.
    QVPrepareWebRendering();
    QWebEngineProfile *const used = profile ? profile : QWebEngineProfile::defaultProfile();
    // Without a caller's profile both calls name the default one, so install has to bear being run
    // twice on the same profile.
    QVURLProtocol::install(QWebEngineProfile::defaultProfile());
    QVURLProtocol::install(used);
    setPage(new QVWebPage(used, this));
    setContextMenuPolicy(Qt::NoContextMenu);
    page()->scripts().insert(SteupBridge_UserScript());
    m_bridge = WKJSBridge::bridgeForWebView(this);
    // The bridge log shows the page's messages; start-up made it mask the session token of "getUserInfo".
    WKJSBridge::enableLogging();
    registerHandlers();
}

// Defined here because the header only forward-declares WKJSBridge, and the unique_ptr needs the
// complete type to delete it.
QVWebView::~QVWebView() = default;

void QVWebView::registerHandlers()
{
    // The QPointer turns null when the view goes, so a handler that runs later returns without
    // touching it.
    QPointer<QVWebView> self(this);
    m_bridge->registerHandler(
        u"getUserInfo"_s, [self](const std::optional<QJsonValue> &, const QVJBResponseCallback &respond) {
            // The token goes only to the start page this view loaded, never to a page it navigated to.
            if (!self || !self->isAtLoadedStartPage()) {
                QVLogWarn("getUserInfo 被拒绝：{}", self ? self->page()->url() : QUrl());
                // The page gets no reply at all, not an empty one: respond is never called on this
                // path.
                return;
            }
            if (respond)
                respond(QJsonValue(self->userInfoText()));
        });
    m_bridge->registerHandler(u"setPageFinished"_s,
                              [self](const std::optional<QJsonValue> &, const QVJBResponseCallback &) {
                                  if (!self)
                                      return;
                                  // The view may have been hidden by a refused package or by
                                  // finishClass. The flag has to be set before showLineAndText,
                                  // which returns at once without it.
                                  self->QWidget::show();
                                  self->m_isPageFinished = true;
                                  self->showLineAndText();
                              });
}

bool QVWebView::isAtLoadedStartPage() const
{
    // Empty before the first loadUrl and after finishClass. Without this check the empty address
    // of a blank page would equal the empty start page and pass.
    if (m_loadedStartPage.isEmpty())
        return false;
    // Fragments are ignored on both sides: a page that moves to "#p2" still counts as the start
    // page, but one reached with another query, such as "?next=1", does not.
    const auto bare = [](const QUrl &url) { return url.adjusted(QUrl::RemoveFragment); };
    return bare(page()->url()) == bare(QUrl(m_loadedStartPage));
}

QString QVWebView::userInfoText() const
{
    QVApp &app = m_app;
    const std::shared_ptr<QVUserInfoModel> user = app.userInfo();
    WJ::OrderedMap info{{u"username"_s, user ? user->realName() : QString()},
                        {u"token"_s, app.userToken()},
                        {u"openID"_s, app.openID()},
                        {u"deviceType"_s, app.deviceType()},
                        {u"userRole"_s, app.userRole()},
                        {u"clientID"_s, app.clientID()},
                        {u"group_id"_s, app.channelID()}};
    // Role 1 gets an eighth key, the lecturer's ID. Role text that is not a number converts to 0
    // and so leaves the seven keys above.
    if (app.userRole().toLongLong() == 1) {
        const std::shared_ptr<QVChannelModel> channel = app.channelInfo();
        info.insert(u"lectureID"_s, channel ? channel->anchorID : QString());
    }
    return WJ::wj_jsonString(info).value_or(QString());
}

void QVWebView::showCoursewareWithResurl(const QString &resurl, const QString &url, const QString &fileID)
{
    // Either address matching is enough to count as the same courseware and only redraw. Both
    // fields start out empty, so an empty argument on a fresh view matches as well. To load the
    // same courseware again the fields have to be cleared first, as finishClass does.
    if (url == m_url || resurl == m_resurl) {
        showLineAndText();
        return;
    }
    m_resurl = resurl;
    m_url = url;
    m_fileID = fileID;
    if (m_packages.isReady(fileID)) {
        removeProgressView();
        showPage();
        return;
    }
    // Asking for A, then B, then A again while A is still coming down needs no second fetch: if
    // m_resurl names A when it arrives, the handlers of the first fetch load the page.
    if (m_packages.downloading().contains(fileID))
        return;
    QPointer<QVWebView> self(this);
    downloadZipWithURL(resurl, fileID, [self, url] {
        if (self)
            self->loadUrl(url);
    });
}

// The caller sets resurl and url beforehand: after a download the callback runs only while
// m_resurl equals the address given here, and showPage then loads m_url.
void QVWebView::downloadZip(const QString &url, const QString &fileID)
{
    QPointer<QVWebView> self(this);
    downloadZipWithURL(url, fileID, [self] {
        if (!self)
            return;
        // Counts the page as finished without its own report, so the overlay may draw from here
        // on.
        self->m_isPageFinished = true;
        self->showPage();
    });
}

// The callback show runs from one of two places: the downloaded handler once a transfer has been
// unpacked, or directly below when the package turns out to be ready.
void QVWebView::downloadZipWithURL(const QString &url, const QString &fileID, std::function<void()> show)
{
    QPointer<QVWebView> self(this);
    QVCoursewarePackages::Handlers handlers;
    handlers.starting = [this] {
        QWidget::show();
        addProgressView();
        // Holds the overlay back while the new package is on its way; the previous page's report
        // no longer counts.
        m_isPageFinished = false;
    };
    handlers.progress = [self, url](qint64 done, qint64 total) {
        // The bar belongs to the package the view wants now. A transfer for another address passes
        // null instead, so it cannot move that bar.
        if (self)
            reportCoursewareProgress(self->m_resurl == url ? self->m_progressView : nullptr, done, total);
    };
    handlers.downloaded = [self, url, show](bool ready) {
        if (!self)
            return;
        reportCoursewareDownloaded(self->m_resurl == url ? self->m_progressView : nullptr);
        // The page is loaded only if the package was unpacked, the view is not hidden and this
        // package is still the wanted one.
        if (ready && !self->isHidden() && self->m_resurl == url) {
            if (show)
                show();
        } else {
            // With the addresses cleared, a repeated request for the same courseware starts over
            // instead of ending in the redraw branch of showCoursewareWithResurl.
            self->m_url.clear();
            self->m_resurl.clear();
        }
        self->removeProgressView();
    };
    handlers.failed = [self, url](const std::optional<QVNetworkError> &) {
        if (self && self->m_resurl == url)
            self->removeProgressView();
    };
    switch (m_packages.fetch(url, fileID, QVCoursewarePackages::Kind::Web, std::move(handlers))) {
    case QVCoursewarePackages::Fetch::Refused:
        // A refusal comes at once, for example for the file ID "../x". The address is masked first
        // because its text may carry secrets.
        QVLogError("多媒体课件下载失败。URL：{}, fileID:{}", QVLog::maskSecretsInText(url), fileID);
        hide();
        break;
    case QVCoursewarePackages::Fetch::Ready:
        removeProgressView();
        if (show)
            show();
        break;
    case QVCoursewarePackages::Fetch::Downloading:
    case QVCoursewarePackages::Fetch::Started:
        break;
    }
}

bool QVWebView::unzipWithPath(const QString &archive, const QString &folder)
{
    return QVCoursewarePackages::unpack(archive, folder, QVCoursewarePackages::Kind::Web);
}

QStringList QVWebView::downloadingZips() const
{
    return m_packages.downloading();
}

void QVWebView::loadUrl(const QString &url)
{
    // Kept exactly as loaded, because isAtLoadedStartPage compares it with the page's address. The
    // "?" is added unconditionally, so url should bring no query: "index.html" becomes
    // "index.html?deviceType=IOS&iOS=12.1".
    m_loadedStartPage = url + u'?' + kDeviceQuery;
    load(QUrl(m_loadedStartPage));
}

void QVWebView::showPage()
{
    loadUrl(m_url);
}

void QVWebView::setModel(std::shared_ptr<PPTModel> model)
{
    m_model = std::move(model);
    showLineAndText();
    // In free mode showLineAndText does not draw, so a close command has to hide the overlay here.
    if (m_model && m_model->ppt_cmd == PPTModel::kSingleClose && m_whiteboard.isFreeModel() && m_drawView)
        m_drawView->hide();
}

void QVWebView::showLineAndText()
{
    if (!m_isPageFinished)
        return;
    QPointer<QVWebView> self(this);
    // Queued, so the drawing happens when control is back in the event loop and uses the model set
    // by then. Two setModel calls in a row both end up drawing the second model.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self)
                return;
            if (!self->m_model) {
                self->removeDrawView();
                return;
            }
            // Free mode draws nothing from here: role 1 loses the overlay, other roles keep theirs
            // as it is.
            if (self->m_whiteboard.isFreeModel()) {
                if (self->m_app.userRole().toLongLong() == 1)
                    self->removeDrawView();
                return;
            }
            self->drawViewMadeOnce()->drawLineAndTextWith(self->m_model);
        },
        Qt::QueuedConnection);
}

void QVWebView::removeDrawLineAndTextWith()
{
    drawViewMadeOnce()->drawLineAndTextWith(nullptr);
}

void QVWebView::removeDrawView()
{
    // Deleting null does nothing, and the QPointer clears itself, so repeated calls are fine and
    // drawViewMadeOnce builds a new overlay when one is next needed.
    delete m_drawView;
}

void QVWebView::clearWhiteBoard()
{
    // An empty board of 1280 by 720 that carries the current courseware's addresses becomes the
    // model, is drawn, and goes out on the whiteboard link.
    auto board = std::make_shared<PPTModel>();
    board->coursewareID = m_fileID;
    board->resurl = m_resurl;
    board->url = m_url;
    board->cwtype = QVWire::WebCourseware;
    board->ppt_cmd = PPTModel::kSingleMessage;
    board->messageBody = std::make_shared<MessageBody>();
    board->messageBody->ossType = QVWire::WebPage;
    board->messageBody->width = 1280;
    board->messageBody->height = 720;
    board->hasMessageBody = true;
    setModel(board);
    // Drawn directly as well, because the redraw queued by setModel is skipped while the page is
    // not finished.
    drawViewMadeOnce()->drawLineAndTextWith(board);
    m_whiteboard.sendPPTMessageWithModel(board);
}

void QVWebView::drawViewFunctionClick(quint64 function)
{
    if (!m_bridge)
        return;
    if (function == QVDrawViewDelegate::kCloseDrawBoard) {
        m_bridge->callHandler(u"closeDrawBoard"_s);
        if (m_drawView)
            m_drawView->hide();
        // The overlay is only hidden so far. Once the page has finished, the redraw queued here
        // finds no model and deletes it.
        setModel(nullptr);
        drawViewMadeOnce()->drawLineAndTextWith(nullptr);
        m_whiteboard.sendPPTMessageWithModel(nullptr);
    } else if (function == QVDrawViewDelegate::kSwitchToFreeMode) {
        // The model on show is emptied along with the overlay, so its old texts and lines do not
        // return when it is drawn again.
        if (const std::shared_ptr<PPTModel> shown = m_whiteboard.isShowMediaModel()) {
            shown->messageBody->cmdSet()->cmdDrawTextArray.clear();
            shown->messageBody->cmdSet()->cmdDrawLineArray.clear();
        }
        drawViewMadeOnce()->drawLineAndTextWith(nullptr);
        m_bridge->callHandler(u"switchToFreeMode"_s);
        if (m_drawView)
            m_drawView->hide();
        // clearWhiteBoard makes an overlay if there is none, so the removal has to follow it. The
        // redraw it queued runs after the switch to free mode below, where it no longer makes an
        // overlay.
        clearWhiteBoard();
        removeDrawView();
        m_whiteboard.setIsFreeModel(true);
    }
}

void QVWebView::changeToPPTType()
{
    // Only a courseware page has media to stop. Sent while no page of ours is there, the call would
    // wait in the bridge and reach the next page as it starts, before its scripts exist.
    if (m_bridge && isAtLoadedStartPage())
        m_bridge->callHandler(u"closeAllVideo"_s);
}

void QVWebView::changeMediaScene(qint64 scene)
{
    m_mediaScene = scene;
    if (m_bridge)
        m_bridge->callHandler(u"changeScene"_s, QJsonValue(scene));
}

void QVWebView::finishClass()
{
    // The page stops its media before it goes: called after the load, the empty page would get the call.
    changeToPPTType();
    // These are cleared after changeToPPTType, which still needs m_loadedStartPage to recognise
    // the page. Clearing them lets the same courseware be opened again later, and from here
    // "getUserInfo" is refused.
    m_resurl.clear();
    m_url.clear();
    m_loadedStartPage.clear();
    load(QUrl());
    hide();
}

void QVWebView::addProgressView()
{
    // At most one bar exists: a second download starts with a fresh one. It is raised to lie above
    // the page and the overlay.
    removeProgressView();
    m_progressView = new QVProgressView(rect(), this);
    m_progressView->setLable(u"正在下载课件..."_s);
    m_progressView->QWidget::show();
    m_progressView->raise();
}

void QVWebView::removeProgressView()
{
    delete m_progressView;
}

QVDrawView *QVWebView::drawViewMadeOnce()
{
    if (!m_drawView) {
        m_drawView = new QVDrawView(this);
        m_drawView->setDelegate(this);
        // Clicks pass through the overlay to the page below it.
        m_drawView->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_drawView->setGeometry(rect());
        m_drawView->QWidget::show();
        m_drawView->raise();
    }
    return m_drawView;
}

void QVWebView::resizeEvent(QResizeEvent *event)
{
    // The overlay and the bar are in no layout, so they follow the view's size by hand.
    QWebEngineView::resizeEvent(event);
    if (m_drawView)
        m_drawView->setGeometry(rect());
    if (m_progressView)
        m_progressView->setGeometry(rect());
}

void QVWebView::childEvent(QChildEvent *event)
{
    // The child may still be under construction when this event arrives, so nothing beyond its
    // being a widget is relied on. The overlay and the bar get the filter too.
    QWebEngineView::childEvent(event);
    // The page's input arrives at the render widget that Qt WebEngine adds as a child.
    if (event->added() && event->child()->isWidgetType())
        event->child()->installEventFilter(this);
}

// Returning true keeps an event from the child. Plain left clicks go through, while mouse moves,
// hovering and context menus never reach the page.
bool QVWebView::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // A control-click counts as a right-button press; both are swallowed.
        const bool controlClick =
            mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::ControlModifier);
        if (mouse->button() == Qt::RightButton || controlClick)
            return true;
        break;
    }
    case QEvent::MouseMove:
    case QEvent::HoverMove:
    case QEvent::ContextMenu:
        return true;
    default:
        break;
    }
    return QWebEngineView::eventFilter(watched, event);
}
