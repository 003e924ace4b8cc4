/*
 * Runs the timetable window, a title area above a web page that calls back into the program
 * through a bridge. Showing the window loads the page when m_url is empty, which is so at first
 * and again after clearPage() at logout. Bridge calls pass acceptsBridgeCall() before they enter a
 * classroom, open a recorded lesson or sign out. Entry from the page and from the classroom search
 * both end in loginAuth(), once the parameters are in place. While the loading overlay exists, the
 * page's entry calls and the account pop-up are refused.
 */
#include "Corvalo/Login/QVTimetableViewController.h"

#include "Corvalo/Base/QVTitleButton.h"
#include "Corvalo/Base/QVWindow.h"
#include "Corvalo/Base/QVWindowPlacement.h"
#include "Corvalo/CustomView/Common/QVControlSupport.h"
#include "Corvalo/CustomView/Decorative/QVRoundImageView.h"
#include "Corvalo/CustomView/ImageLoader/QVImageLoader.h"
#include "Corvalo/CustomView/QVButton/QVButton.h"
#include "Corvalo/CustomView/QVLoadingView/QVLoadingView.h"
#include "Corvalo/CustomView/QVWarningViewController/QVWarningViewController.h"
#include "Corvalo/CustomView/QVWebView/QVWebPage.h"
#include "Corvalo/CustomView/QVWebView/QVWebRendering.h"
#include "Corvalo/Login/QVLogout.h"
#include "Corvalo/Login/QVTimetablePageRules.h"
#include "Corvalo/Login/QVTimetablePopView.h"
#include "Corvalo/Models/QVModelJson.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Corvalo/QVAppManager/QVApp/QVLaunchPayload.h"
#include "Corvalo/QVAppManager/QVConfig/QVConfig.h"
#include "Corvalo/QVAppManager/QVConfig/QVCustomerChatPage.h"
#include "Corvalo/QVAppManager/QVNetwork/QVNetwork.h"
#include "Foundation/NSString/NSString+WJURLEncode.h"
#include "QVLog.h"
#include "UIKit/NSButton/NSButton+WJCommon.h"
#include "WKJSBridge.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMovie>
#include <QScreen>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

constexpr int kTitleHeight = 50;
constexpr int kSearchWidth = 220;
constexpr QSize kPopSize{100, 33};

} // namespace

// Outside any namespace: the resource's initialiser is a global function.
static void initTimetableResources()
{
    Q_INIT_RESOURCE(Timetable);
}

QVTimetableViewController::QVTimetableViewController(QVApp &app, IMManager &link, QVImageLoader &images,
                                                     QWidget *parent)
    : QVViewController(parent), m_app(app), m_link(link), m_images(images), m_search(*this, app)
{
    initTimetableResources();
    initUI();
}

QVTimetableViewController::~QVTimetableViewController() = default;

void QVTimetableViewController::initUI()
{
    m_titleView = new QWidget(this);
    // Tracking delivers move events with no button pressed, which eventFilter() needs to notice
    // the pointer crossing the account area.
    m_titleView->setMouseTracking(true);
    m_titleView->installEventFilter(this);
    auto *title = new QHBoxLayout(m_titleView);
    // The window's own title buttons sit at the left edge.
    title->setContentsMargins(100, 0, 20, 0);
    title->setSpacing(10);

    m_searchField = new QLineEdit(m_titleView);
    m_searchField->setFixedSize(kSearchWidth, 28);
    // Return searches the classroom by its code.
    m_searchField->setPlaceholderText(u"请输入教室编号"_s);
    connect(m_searchField, &QLineEdit::returnPressed, this,
            [this] { m_search.search(m_searchField->text()); });
    connect(m_searchField, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_search.textDidChange(text); });
    title->addWidget(m_searchField);

    m_loading = new QLabel(m_titleView);
    m_loading->setFixedSize(20, 20);
    auto *movie = QVControl::movieNamed(u"loading"_s, m_loading);
    m_loading->setMovie(movie);
    movie->start();
    m_loading->hide();
    title->addWidget(m_loading);
    title->addStretch();

    m_backButton = new QVButton(u"返回"_s, m_titleView);
    m_backButton->hide();
    connect(m_backButton, &QPushButton::clicked, this, &QVTimetableViewController::goback);
    title->addWidget(m_backButton);

    m_versionText = new QLabel(m_titleView);
    m_versionText->setStyleSheet(u"color: #AAAAAA;"_s);
    title->addWidget(m_versionText);

    m_supportButton = new QVButton(m_titleView);
    m_supportButton->setFlat(true);
    m_supportButton->setIcon(QVControl::iconNamed(u"技术支持"_s));
    m_supportButton->setIconSize(QSize(20, 20));
    m_supportButton->setFixedSize(28, 28);
    connect(m_supportButton, &QPushButton::clicked, this, &QVTimetableViewController::onlineService);
    title->addWidget(m_supportButton);

    m_accountStackView = new QWidget(m_titleView);
    auto *account = new QHBoxLayout(m_accountStackView);
    account->setContentsMargins(0, 0, 0, 0);
    account->setSpacing(6);
    m_avatarImageView = new QVRoundImageView(m_accountStackView);
    m_avatarImageView->setFixedSize(30, 30);
    m_avatarImageView->awakeFromUi();
    account->addWidget(m_avatarImageView);
    m_account = new QVButton(m_accountStackView);
    m_account->setFlat(true);
    m_account->setStyleSheet(u"QPushButton { border: none; }"_s);
    WJ::setTitleTextColor(m_account, QVControl::hexColor(u"0x333333"_s));
    connect(m_account, &QPushButton::clicked, this, &QVTimetableViewController::showPop);
    account->addWidget(m_account);
    title->addWidget(m_accountStackView);

    QVPrepareWebRendering();
    m_webView = new QWebEngineView(this);
}

void QVTimetableViewController::resizeEvent(QResizeEvent *event)
{
    QVViewController::resizeEvent(event);
    m_titleView->setGeometry(0, 0, width(), kTitleHeight);
    // The page takes what the title leaves: in a window 800 high it starts at y 50 and is 750
    // high.
    m_webView->setGeometry(0, kTitleHeight, width(), height() - kTitleHeight);
    if (m_loadingView)
        m_loadingView->setGeometry(rect());
}

void QVTimetableViewController::viewWillAppear()
{
    // The size is set only when the controller sits inside a separate window.
    if (QWidget *frame = window(); frame != this) {
        frame->setMinimumSize(windowSize);
        frame->resize(windowSize);
    }
    // A window that is shown again keeps its current page. Only an empty m_url, at first or after
    // clearPage(), starts a new load.
    if (m_url.isEmpty())
        loadRequest();
    if (auto *frame = qobject_cast<QVWindow *>(window()))
        frame->maxButton()->hide();
}

void QVTimetableViewController::loadRequest()
{
    m_app.setIsOpened(false);
    m_versionText->setText(u"V%1"_s.arg(QVApp::appVersion()));
    setUpWebView();
    // url() also fills m_url, which stops the next viewWillAppear() from loading again.
    loadAddress(url());
    // The name and picture are read on each load, so they change with the user after a logout.
    // Without user info the name is empty and the address of the picture is too.
    const auto user = m_app.userInfo();
    m_avatarImageView->setImageWithURL(QUrl(user ? user->avatarUrl : QString()),
                                       QVControl::imageNamed(u"头像_圆角"_s).toImage(), m_images);
    m_account->setText(user ? user->realName() : QString());
}

// Once per view: a script or bridge made again at every load would run once more per page load.
void QVTimetableViewController::setUpWebView()
{
    if (m_bridge)
        return;
    // An off-the-record profile: the next user of the machine inherits no cookies of this one. A child
    // of the controller made after the web view, so that it goes after the view's page.
    auto *profile = new QWebEngineProfile(this);
    auto *page = new QVWebPage(profile, m_webView);
    // The school's page is remote content: it needs no access to local files.
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    // The script joins the page's collection before anything is loaded, so it is there for the
    // first document too.
    page->scripts().insert(SteupBridge_UserScript());
    m_webView->setPage(page);

    m_bridge = WKJSBridge::bridgeForWebView(m_webView);
    // The filter is set before logging is turned on, so that no bridge message is logged unmasked.
    WebJSBridgeBase::setLogFilter(QVTimetableLogFilter);
    WKJSBridge::enableLogging();
    // The handlers hold a guarded pointer, so a call that comes after the controller is gone does
    // nothing.
    const QPointer<QVTimetableViewController> self(this);
    // Takes the inner text of a message such as {"data": "/a?b=1"}, here "/a?b=1". A message that
    // is missing or is no object gives an empty string, which enterClassRoom() and
    // enterRecordedVideo() both ignore.
    const auto dataText = [](const std::optional<QJsonValue> &data) {
        if (!data || !data->isObject())
            return QString();
        return QVModelJson::text(data->toObject().value(u"data"_s)).value_or(QString());
    };
    m_bridge->registerHandler(u"iosCorvaloEnterClassRoom"_s,
                              [self, dataText](const auto &data, const auto &) {
                                  if (self && self->acceptsBridgeCall(u"iosCorvaloEnterClassRoom"_s))
                                      self->enterClassRoom(dataText(data));
                              });
    m_bridge->registerHandler(u"iosCorvaloEnterRecordedVideo"_s,
                              [self, dataText](const auto &data, const auto &) {
                                  if (self && self->acceptsBridgeCall(u"iosCorvaloEnterRecordedVideo"_s))
                                      self->enterRecordedVideo(dataText(data));
                              });
    m_bridge->registerHandler(u"iosCorvaloEnterLoginProcess"_s, [self](const auto &, const auto &) {
        if (self && self->acceptsBridgeCall(u"iosCorvaloEnterLoginProcess"_s))
            self->logout();
    });
}

// The address is checked at every call and not once at load time, because the view may have moved
// to another site since. The refusal is logged without the query, where the start address carries
// a session ID.
bool QVTimetableViewController::acceptsBridgeCall(const QString &handlerName) const
{
    const QUrl page = m_webView->page()->url();
    if (QVIsSchoolPage(page, m_app.server()))
        return true;
    QVLogWarn("页面不是学校的站点，不接受 {}：{}", handlerName, page.toDisplayString(QUrl::RemoveQuery));
    return false;
}

// The address is worked out once and kept until clearPage(), so goback() returns to the one first
// loaded even if QVApp's values have changed meanwhile.
QString QVTimetableViewController::url()
{
    if (m_url.isEmpty())
        m_url = QVTimetableStartAddress(m_app);
    return m_url;
}

void QVTimetableViewController::loadAddress(const QString &address)
{
    // The text is encoded first and then parsed as already encoded, so its percent signs are not
    // encoded a second time.
    m_webView->load(QUrl::fromEncoded(WJ::wj_urlEncode(address).toUtf8()));
}

void QVTimetableViewController::enterClassRoom(const QString &data)
{
    // An existing overlay means that an entry is already running, so a second click in the page
    // must not start another.
    if (data.isEmpty() || m_loadingView)
        return;
    // The same payload as a URL-scheme launch, taken as raw text.
    const std::optional<QVLaunchPayload> payload = QVDecodeLaunchURL(data, QVConfig::current()->appKey());
    if (!payload) {
        // Authorising now would use whatever QVApp still holds from the last lesson or search.
        QVLogWarn("课表进入教室的参数无法解析");
        return;
    }
    // The order matters: handleLoginAuthJSON() takes no arguments and works from what QVApp holds,
    // so the new parameters must be stored before it, and both steps must precede loginAuth().
    m_app.setNetworkStartupParameters(payload->json);
    m_app.handleLoginAuthJSON();
    QVLogInfo("{}", m_webView->url().toDisplayString(QUrl::RemoveQuery));
    loginAuth();
}

void QVTimetableViewController::enterRecordedVideo(const QString &data)
{
    if (data.isEmpty())
        return;
    const std::optional<QUrl> address = QVRecordedLessonURL(m_webView->page()->url(), data);
    if (!address) {
        QVLogWarn("回放地址无效：{}", data);
        return;
    }
    m_webView->load(*address);
    // The window grows to the screen's usable area and the back button appears half a second after
    // the load starts, without waiting for it to finish. Passing this as the context drops the
    // timer if the controller is destroyed first.
    QTimer::singleShot(500, this, [this] {
        if (QScreen *screen = QGuiApplication::primaryScreen())
            window()->setGeometry(screen->availableGeometry());
        m_backButton->show();
    });
}

// Undoes enterRecordedVideo(): the button goes, the start page is loaded anew and the window
// returns to its normal size.
void QVTimetableViewController::goback()
{
    m_backButton->hide();
    loadAddress(url());
    placeCentred(windowSize);
}

void QVTimetableViewController::placeCentred(const QSize &size)
{
    // The resize comes first so that the centring works with the new size.
    window()->resize(size);
    QVWindowPlacement::centreOnOpener(window(), window());
}

void QVTimetableViewController::loginAuth()
{
    entry().loginAuth();
}

void QVTimetableViewController::showEntryOverlay()
{
    if (m_loadingView)
        return;
    // As a child of the controller, raised above its siblings, the overlay covers the title area
    // as well as the page. resizeEvent() keeps it at full size.
    m_loadingView = new QVLoadingView(this);
    m_loadingView->setGeometry(rect());
    m_loadingView->show();
    m_loadingView->raise();
}

void QVTimetableViewController::hideEntryOverlay()
{
    // The overlay is deleted and not just hidden, because its existence is the busy sign that
    // enterClassRoom(), showPop() and showEntryOverlay() test.
    delete m_loadingView;
}

void QVTimetableViewController::showEntryAlert(const QString &title, const QString &message)
{
    auto *warning = new QVWarningViewController;
    warning->setWarningType(0);
    warning->setTitleMessage(title);
    warning->setMessage(message);
    warning->presentAsModalWindow(this);
}

void QVTimetableViewController::closeEntryWindow()
{
    // The timetable's window is kept for the whole process: it is only ordered out.
    window()->hide();
}

void QVTimetableViewController::clearPage()
{
    // The empty address makes the next viewWillAppear() load again with the new user's data. The
    // blank page removes the old content at once, while the bridge and its handlers stay
    // registered for that next load.
    m_url.clear();
    m_webView->setUrl(QUrl(u"about:blank"_s));
}

void QVTimetableViewController::logout()
{
    // The pop-up's own button may be the caller.
    if (m_popView) {
        // The button's clicked signal may still be running, so the pop-up is hidden now and
        // destroyed only back in the event loop. With the pointer cleared, showPop() makes a new
        // one next time.
        m_popView->hide();
        m_popView->deleteLater();
        m_popView = nullptr;
    }
    // This comes back into the controller: the production services call clearPage() on it and hide
    // its window.
    QVLogout(QVProductionLogoutServices(m_app));
}

void QVTimetableViewController::onlineService()
{
    if (const auto page = QVCustomerChatPage())
        QDesktopServices::openUrl(*page);
    QVNetwork::layingEggs(u"技术支持"_s);
}

void QVTimetableViewController::showPop()
{
    // A second click on the account name closes the pop-up, and during a classroom entry it cannot
    // open at all.
    if ((m_popView && !m_popView->isHidden()) || m_loadingView) {
        if (m_popView)
            m_popView->hide();
        return;
    }
    const QRect stack = m_accountStackView->geometry();
    // The hover area is in the title view's coordinates, as are the mouse positions compared with
    // it. With a title 1000 wide and an account 120 wide it starts at 1000 - 120 - 15 = 865 and is
    // 220 wide, running past the right edge.
    m_rect = QRect(m_titleView->width() - stack.width() - 15, 0, stack.width() + 100, m_titleView->height());
    // Starting as outside makes the next move within the area count as an entry.
    m_inRect = false;
    if (!m_popView) {
        m_popView = new QVTimetablePopView(this);
        m_popView->installEventFilter(this);
        connect(m_popView->outButton(), &QPushButton::clicked, this, &QVTimetableViewController::logout);
    }
    // Just under the title area, right-aligned with the account.
    const QPoint right = m_titleView->mapTo(this, QPoint(stack.right() + 1, 0));
    // QRect::right() is one less than the true edge, hence the + 1 above. An account at x 860 and
    // 120 wide ends at 980, so the pop-up starts at 880, and at y 50 it touches the title area
    // without a gap.
    m_popView->setGeometry(QRect(QPoint(right.x() - kPopSize.width(), m_webView->y()), kPopSize));
    m_popView->setHighlighted(false);
    m_popView->show();
    m_popView->raise();
}

void QVTimetableViewController::mouseEntered()
{
    if (m_app.isAbnormal())
        return;
    // The caller may be the title area, the pop-up or the search panel, so the highlight follows
    // the pointer's real position. Both sides of the test are in the controller's coordinates.
    if (m_popView)
        m_popView->setHighlighted(m_popView->geometry().contains(mapFromGlobal(QCursor::pos())));
    setCursor(Qt::PointingHandCursor);
}

void QVTimetableViewController::mouseExited()
{
    if (m_app.isAbnormal())
        return;
    if (m_popView) {
        // Leaving the account area downwards leads into the pop-up, which must then stay open. It
        // is hidden only when the pointer is really outside it.
        const bool inside = m_popView->geometry().contains(mapFromGlobal(QCursor::pos()));
        m_popView->setHighlighted(inside);
        if (!inside)
            m_popView->hide();
    }
    setCursor(Qt::ArrowCursor);
}

bool QVTimetableViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_popView) {
        if (event->type() == QEvent::Enter)
            mouseEntered();
        else if (event->type() == QEvent::Leave)
            mouseExited();
    } else if (watched == m_titleView && m_popView && !m_popView->isHidden()) {
        if (event->type() == QEvent::MouseMove) {
            const bool inside = m_rect.contains(static_cast<QMouseEvent *>(event)->position().toPoint());
            // Only a crossing of the border is passed on, not every move within or outside the
            // area.
            if (inside != m_inRect) {
                m_inRect = inside;
                inside ? mouseEntered() : mouseExited();
            }
        } else if (event->type() == QEvent::Leave && m_inRect) {
            // The pointer can leave the title area without a last move outside m_rect, so the exit
            // is reported here. The m_inRect test prevents a second report.
            m_inRect = false;
            mouseExited();
        }
    }
    // The filter only observes: the watched widgets still get their events unless the base class
    // stops them.
    return QVViewController::eventFilter(watched, event);
}

void QVTimetableViewController::setSearchIndicatorVisible(bool visible)
{
    m_loading->setVisible(visible);
}

void QVTimetableViewController::showSearchResult()
{
    // The panel is made at the first result and then reused with new contents until
    // removeSearchResult() drops it. It lines up with the search field's left edge, just below the
    // title area.
    if (!m_classroomView) {
        m_classroomView = new QVClassroomSearchPanel(*this, m_searchField->width(), this);
        m_classroomView->move(m_searchField->mapTo(this, QPoint(0, 0)).x(), m_titleView->height());
    }
    m_classroomView->setClassroom(m_search.classroomCode(), m_search.classroomName());
    m_classroomView->show();
    m_classroomView->raise();
}

void QVTimetableViewController::removeSearchResult()
{
    // One of the panel's buttons may be the caller.
    if (m_classroomView) {
        // Deletion waits until the button's signal has returned. Clearing the pointer lets the
        // next result build a new panel.
        m_classroomView->hide();
        m_classroomView->deleteLater();
        m_classroomView = nullptr;
    }
}

void QVTimetableViewController::intoClassroom()
{
    // The search must hand over its classroom before the field is cleared, because clear() fires
    // textChanged and so calls textDidChange() with an empty text.
    m_search.intoClassroom();
    m_searchField->clear();
    loginAuth();
}

void QVTimetableViewController::searchPanelHovered(bool inside)
{
    // The panel shares the pointer handling of the account area, so leaving it also hides an open
    // pop-up that the pointer is not over.
    inside ? mouseEntered() : mouseExited();
}
