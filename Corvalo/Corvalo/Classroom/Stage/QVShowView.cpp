/*
 * Draws the classroom stage, which shows slides, a web courseware page, a live stream or a waiting
 * picture with text. The courseware type picks between slides and page, and both models are kept
 * here so that a view can be filled again after it was cleared. For the stream, play() fetches an
 * address and starts the player, whose callbacks keep restarting a stall timer. When that timer
 * runs out, a notification leads to replay(), which calls play() at intervals until a picture size
 * arrives. Child views are made on first use, and some of their accessors also hide the other
 * views.
 */
#include "Corvalo/Classroom/Stage/QVShowView.h"

#include "Corvalo/CustomView/Common/QVControlSupport.h"
#include "Corvalo/CustomView/PPTView/PPTView.h"
#include "Corvalo/CustomView/QVWebView/QVWebView.h"
#include "Corvalo/Messages/PPTModel.h"
#include "Corvalo/Models/QVChannelModel.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "QVLog.h"
#include "UIKit/NSTextField/NSTextField+WJCommon.h"

#include <QGuiApplication>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kSmallVideoCommand = 15;

const QString kNoCoursewareChosenText = u"点击左上角课件面板上传/添加课件吧~"_s;
const QString kNoHTMLCoursewareText = u"还未选择课件哦"_s;

QString stateText(StreamPlayerListener::State state)
{
    using State = StreamPlayerListener::State;
    switch (state) {
    case State::Stopped:
        return u"播放器已停止"_s;
    case State::Opening:
        return u"流正在打开"_s;
    case State::Buffering:
        return u"流正在缓冲"_s;
    case State::Ended:
        return u"流已结束"_s;
    case State::Error:
        return u"播放器已产生错误"_s;
    case State::Playing:
        return u"正在播放流"_s;
    case State::Paused:
        return u"流已暂停"_s;
    case State::ElementaryStreamAdded:
        return u"添加基本流"_s;
    }
    return {};
}

// Uses the stage's own rectangle, which starts at 0,0. That also suits the preview, whose parent
// fills the stage.
void fill(QWidget *child, const QWidget *stage)
{
    child->setGeometry(stage->rect());
}

} // namespace

QString QVShowView::replayNotification()
{
    return u"replay"_s;
}

// The labels must exist before changeType(0), which writes the hint into m_subLable. The two
// courseware views are created here as well, through their accessors, and start hidden.
QVShowView::QVShowView(QVShowViewServices services, QWidget *parent)
    : QWidget(parent), m_services(std::move(services))
{
    setAttribute(Qt::WA_Hover);
    // paintEvent() covers the whole stage: the window's background under it is never drawn.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_icon = new QLabel(this);
    m_icon->setAlignment(Qt::AlignCenter);
    m_lable = new QLabel(u"老师正在准备课件，请稍候~"_s, this);
    m_subLable = new QLabel(this);
    for (QLabel *label : {m_lable, m_subLable}) {
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        WJ::setTextColor(label, QColor(0x88, 0x88, 0x88));
    }
    m_shrinkButton = new QPushButton(u"缩小"_s, this);
    connect(m_shrinkButton, &QPushButton::clicked, this, &QVShowView::shrinkAction);
    m_flowerStatisticsBGView = new QWidget(this);
    m_flowerCountLabel = new QLabel(m_flowerStatisticsBGView);
    m_flowerCountLabel->setTextFormat(Qt::RichText);
    m_flowerCountLabel->setAlignment(Qt::AlignCenter);

    pptView()->hide();
    webView()->hide();
    changeType(0);
    m_shrinkButton->hide();
    m_flowerStatisticsBGView->hide();
    m_flowerCountLabel->hide();
}

QVShowView::~QVShowView()
{
    stopPlay();
}

bool QVShowView::isTeacher() const
{
    return m_services.app->userRole() == u"1"_s;
}

PPTView *QVShowView::pptView()
{
    if (!m_pptView) {
        m_pptView = m_services.makePPTView(this);
        fill(m_pptView, this);
    }
    return m_pptView;
}

QVWebView *QVShowView::webView()
{
    if (!m_webView) {
        m_webView = m_services.makeWebView(this);
        fill(m_webView, this);
    }
    return m_webView;
}

// Not a plain getter: each call hides both courseware views. The background itself starts hidden
// and is shown by the caller; showCourseware() reverses the switch.
QWidget *QVShowView::backgroundView()
{
    pptView()->hide();
    webView()->hide();
    if (!m_backgroundView) {
        m_backgroundView = new QWidget(this);
        m_backgroundView->hide();
        fill(m_backgroundView, this);
    }
    return m_backgroundView;
}

QWidget *QVShowView::preview()
{
    if (!m_preview) {
        m_preview = new QWidget(backgroundView());
        fill(m_preview, this);
    }
    return m_preview;
}

// Hides everything else on the stage at each call. The first call also creates the video widget
// together with its player, and the widget stays hidden until someone shows it.
QWidget *QVShowView::videoView()
{
    pptView()->hide();
    webView()->hide();
    if (m_backgroundView)
        m_backgroundView->hide();
    if (!m_videoView) {
        m_videoView = new QWidget(this);
        // libvlc draws into the child's own native window.
        m_videoView->setAttribute(Qt::WA_NativeWindow);
        // Without this, giving the child a native window would make its ancestors native too.
        m_videoView->setAttribute(Qt::WA_DontCreateNativeAncestors);
        m_videoView->setStyleSheet(u"background: black"_s);
        m_videoView->hide();
        layOutVideo();
        // The old player is destroyed before the factory makes the next one, so two players do not
        // exist side by side.
        m_mediaPlayer.reset();
        m_mediaPlayer = m_services.makePlayer(m_videoView, this);
    }
    return m_videoView;
}

// The redraw is queued and reads m_state only when it runs, so several changes in a row all end in
// the look of the last one.
void QVShowView::setState(qint64 state)
{
    m_state = state;
    QMetaObject::invokeMethod(
        this, [this] { redrawWaitingLook(); }, Qt::QueuedConnection);
}

// The teacher gets the logo and the hint. Others get the "class is about to start" picture until
// the state is 2, and after that the "preparing" text as long as there is no courseware. A
// courseware model with an empty coursewareID counts as none.
void QVShowView::redrawWaitingLook()
{
    if (isTeacher()) {
        // While the flower panel is up, the teacher's icon and hint stay as hiddenIconAndLabel()
        // left them.
        if (m_flowerStatisticsBGView->isVisible())
            return;
        m_icon->setPixmap(QVControl::imageNamed(u"logo大"_s));
        m_icon->show();
        m_lable->hide();
        m_subLable->show();
    } else {
        m_icon->setPixmap(QVControl::imageNamed(u"即将上课"_s));
        m_subLable->hide();
        const bool waiting = m_state != 2;
        const bool hasCourseware =
            m_pptModel || (m_coursewareModel && !m_coursewareModel->coursewareID.isEmpty());
        m_icon->setVisible(waiting);
        m_lable->setVisible(!waiting && !hasCourseware);
    }
    // The label takes the new picture's size, centred again.
    layOutParts();
}

// Remembers the type for showCourseware(). Calling showCoursewareWithType() directly changes the
// views but not the remembered type, which withdrawCourseware() makes use of.
void QVShowView::changeType(qint64 type)
{
    m_type = type;
    showCoursewareWithType(type);
}

// Types 1 and 3 show slides and the web page; 0 and 2 clear and hide the slides and the page
// respectively, each leaving the other view alone. An unknown type changes nothing.
void QVShowView::showCoursewareWithType(qint64 type)
{
    switch (type) {
    case 0:
        pptView()->setModel(nullptr);
        pptView()->hide();
        m_subLable->setText(kNoCoursewareChosenText);
        return;
    case 1:
        pptView()->setModel(m_pptModel);
        pptView()->show();
        webView()->hide();
        m_subLable->setText(kNoCoursewareChosenText);
        webView()->changeToPPTType();
        return;
    case 2:
        webView()->setModel(nullptr);
        webView()->removeDrawLineAndTextWith();
        webView()->hide();
        m_subLable->setText(kNoHTMLCoursewareText);
        return;
    case 3: {
        pptView()->hide();
        // The model is set before the page is loaded; the addresses come from the app at this
        // moment, not from the model.
        webView()->setModel(m_coursewareModel);
        webView()->show();
        m_subLable->setText(kNoHTMLCoursewareText);
        QVApp &app = *m_services.app;
        webView()->showCoursewareWithResurl(app.coursewareResurl(), app.coursewareURL(), app.coursewareID());
        return;
    }
    default:
        return;
    }
}

void QVShowView::showCourseware()
{
    if (m_backgroundView)
        m_backgroundView->hide();
    showCoursewareWithType(m_type);
}

// Kept here as well as in the view: type 0 sets the view's model to null, and type 1 fills it
// again from this copy. The current type and visibility do not change.
void QVShowView::setPptModel(const std::shared_ptr<PPTModel> &model)
{
    m_pptModel = model;
    pptView()->setModel(model);
}

void QVShowView::setCoursewareModel(const std::shared_ptr<PPTModel> &model)
{
    m_coursewareModel = model;
    webView()->setModel(model);
}

void QVShowView::changeMediaScene(qint64 scene)
{
    webView()->changeMediaScene(scene);
}

void QVShowView::abnormal()
{
    if (m_services.app->userRole() == u"1"_s || !m_webView)
        return;
    m_webView->setUrl({});
    m_webView->setResurl({});
}

void QVShowView::finishClass()
{
    if (m_webView)
        m_webView->finishClass();
}

// Both models are dropped first, because redrawWaitingLook() judges by them whether there is
// courseware. Type 2 then clears the page and type 0 the slides, so 0 is the type that stays
// remembered.
void QVShowView::withdrawCourseware()
{
    m_pptModel = nullptr;
    m_coursewareModel = nullptr;
    // The page goes with its overlay and its media; the next HTML courseware loads its page anew.
    showCoursewareWithType(2);
    webView()->finishClass();
    changeType(0);
    redrawWaitingLook();
}

// Asks for the stream address and starts the player once it arrives. It runs both as the first
// start and on every tick of the refetch timer. The answer can come after the widget is destroyed,
// hence the guarded pointer.
void QVShowView::play()
{
    QPointer<QVShowView> self(this);
    m_services.requestStreamUrl(
        [self](const QJsonValue &result) {
            QVLogInfo("{}", result);
            if (!self)
                return;
            const QJsonObject answer = result.toObject();
            const QString address =
                answer.value(u"objData"_s).toObject().value(u"broadcastStreamUrl"_s).toString();
            // A refused or empty answer changes nothing on the stage; if the refetch timer is
            // running, its next tick asks again.
            if (!answer.value(u"state"_s).toBool() || address.isEmpty())
                return;
            QVLogInfo("StreamUrl:{}", address);
            // Scale 0 gives the video no width until the size is known and makes the next reported
            // size count as new. Clearing m_isBuffering lets mediaPlayerStateChanged() accept that
            // size again.
            self->m_scale = 0;
            self->videoView()->show();
            self->videoView()->raise();
            self->m_isBuffering = false;
            self->layOutVideo();
            const QUrl url(address);
            if (!self->m_mediaPlayer || !self->m_mediaPlayer->play(url))
                QVLogWarn("推流地址不可播放：{}", url.toDisplayString(QUrl::RemoveUserInfo));
        },
        [](const QVNetworkError &error) { QVLogInfo("error:{}", error.localizedDescription); });
    observeReplay(true);
}

// Can be called repeatedly: a non-zero handle means already registered. play() calls it on every
// refetch, and a second registration would run replay() twice for each notification.
void QVShowView::observeReplay(bool observe)
{
    auto &centre = NotificationCenter::defaultCenter();
    if (observe && !m_replayObserver)
        m_replayObserver = centre.addObserver(replayNotification(), this, [this](const auto &) { replay(); });
    else if (!observe && m_replayObserver) {
        centre.removeObserver(m_replayObserver);
        m_replayObserver = 0;
    }
}

// Timers go first so that nothing restarts the stream, then the player, and the widget last
// because the player draws into it. Repeated calls do no harm, and the destructor relies on this
// too.
void QVShowView::stopPlay()
{
    delete m_timer;
    m_timer = nullptr;
    delete m_reTimer;
    m_reTimer = nullptr;
    if (m_mediaPlayer)
        m_mediaPlayer->stop();
    m_mediaPlayer.reset();
    delete m_videoView;
    m_videoView = nullptr;
    observeReplay(false);
}

bool QVShowView::isRefetching() const
{
    return m_reTimer;
}

void QVShowView::mediaPlayerStateChanged(State state)
{
    const QSize size = m_mediaPlayer ? m_mediaPlayer->videoSize() : QSize();
    QVLogInfo("<< mediaPlayerStateChanged >> {}  {}x{}", int(state), size.width(), size.height());
    QVLogInfo("{}", stateText(state));
    if (state == State::Buffering)
        timerSelector();
    // Sizes are ignored while they are empty and also between replay() and the next play(), when
    // they could still belong to the stopped stream.
    if (size.width() <= 0 || size.height() <= 0 || m_isBuffering)
        return;
    const double scale = double(size.width()) / size.height();
    // The same size gives the same quotient, so an exact comparison is enough: 1280x720 reported
    // twice lays out and resizes the window only once.
    if (scale == m_scale)
        return;
    m_scale = scale;
    // A new picture size means the stream is back, so the refetching ends here.
    delete m_reTimer;
    m_reTimer = nullptr;
    layOutVideo();
    QTimer::singleShot(m_services.settleDelay, this, [this] {
        if (m_videoView)
            m_videoView->show();
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            window()->setGeometry(screen->availableGeometry());
    });
}

void QVShowView::mediaPlayerTimeChanged()
{
    timerSelector();
}

// Restarts the stall countdown. Buffering and each progress of the playing time call it, so it
// runs out only when neither has happened for stallTimeout; then the replay notification is
// posted.
void QVShowView::timerSelector()
{
    delete m_timer;
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this,
            [] { NotificationCenter::defaultCenter().post(replayNotification()); });
    m_timer->start(m_services.stallTimeout);
}

// Nine tenths of the available screen size with equal margins: 1920x1080 gives 1728x972 at 96,54.
// Without a screen the rectangle is empty.
QRect QVShowView::reducedFrame() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSizeF visible = screen ? QSizeF(screen->availableGeometry().size()) : QSizeF(0, 0);
    const double w = visible.width(), h = visible.height();
    return QRectF((w - 0.9 * w) * 0.5, (h - 0.9 * h) * 0.5, 0.9 * w, 0.9 * h).toRect();
}

// Stops the stalled stream, shrinks the window and starts the repeating refetch. The first new
// request goes out after one refetchInterval, not at once.
void QVShowView::replay()
{
    if (m_mediaPlayer)
        m_mediaPlayer->stop();
    m_scale = 0;
    m_isBuffering = true;
    QTimer::singleShot(m_services.settleDelay, this, [this] {
        if (m_videoView)
            m_videoView->hide();
        if (window()->isFullScreen())
            window()->showNormal();
        else
            window()->setGeometry(reducedFrame());
    });
    // Further notifications during a refetch keep the running timer; restarting it each time could
    // push the next request back again and again.
    if (m_reTimer)
        return;
    window()->setGeometry(reducedFrame());
    m_reTimer = new QTimer(this);
    connect(m_reTimer, &QTimer::timeout, this, &QVShowView::play);
    m_reTimer->start(m_services.refetchInterval);
}

void QVShowView::layOutVideo()
{
    if (!m_videoView)
        return;
    // The largest rectangle of the stream's aspect that fits, centred; no width while it is unknown.
    const QSizeF stage = size();
    double height = stage.height();
    double width = height * m_scale;
    // Too wide at full height, so the width sets the size. On an 800x600 stage a scale of 2 would
    // need 1200, so the video becomes 800x400 at 0,100.
    if (width > stage.width()) {
        width = stage.width();
        height = m_scale > 0 ? width / m_scale : 0;
    }
    m_videoView->setGeometry(
        QRectF((stage.width() - width) / 2, (stage.height() - height) / 2, width, height).toRect());
}

void QVShowView::setShrinkButtonVisible(bool visible)
{
    m_shrinkButton->setVisible(visible);
}

void QVShowView::enterEvent(QEnterEvent *)
{
    const auto channel = m_services.app->channelInfo();
    if (QVControl::isKeyWindowHover(this) && isTeacher() && channel && channel->liveState == 2)
        m_shrinkButton->show();
}

void QVShowView::leaveEvent(QEvent *)
{
    if (QVControl::isKeyWindowHover(this))
        m_shrinkButton->hide();
}

// Sends only the command for whoever is enlarged at the moment. The channel and the tiles are not
// changed here; smallVideo() does that for number 15.
void QVShowView::shrinkAction()
{
    const auto channel = m_services.app->channelInfo();
    if (!channel || channel->maximizeUserID.isEmpty())
        return;
    QVLogInfo("缩小视频");
    m_services.sendCommand(kSmallVideoCommand, channel->maximizeUserID);
}

void QVShowView::hideFlowerStatistics()
{
    m_flowerStatisticsBGView->hide();
    m_flowerCountLabel->hide();
}

// Swaps the icon and hint for the flower panel. The count label stays hidden until
// setFlowerCount() gets a count of at least 1.
void QVShowView::hiddenIconAndLabel()
{
    m_icon->hide();
    m_subLable->hide();
    m_flowerStatisticsBGView->show();
    m_flowerCountLabel->hide();
}

void QVShowView::showIconAndLabel()
{
    m_icon->show();
    m_subLable->show();
    const auto channel = m_services.app->channelInfo();
    // In a running class, anyone but the anchor gets neither icon nor hint, so the two calls above
    // are taken back.
    if (channel && channel->liveState == 2 && channel->anchorID != m_services.app->openID()) {
        m_icon->hide();
        m_subLable->hide();
    }
    hideFlowerStatistics();
}

void QVShowView::setFlowerCount(const QString &count)
{
    m_flowerCount = count;
    // The leading whole number of the text, as the count's integer value.
    static const QRegularExpression leading(u"^\\s*([+-]?\\d+)"_s);
    // "12" and "12abc" count as 12. Text without a leading number gives an empty capture and so 0,
    // as does a number too large for 64 bits; in these cases the label is hidden.
    if (leading.match(count).captured(1).toLongLong() < 1) {
        m_flowerCountLabel->hide();
        return;
    }
    const QString text = u"本次课程共收到%1朵鲜花，每一朵鲜花都代表学员对您的感谢~"_s;
    const qsizetype at = text.indexOf(u"%1"_s);
    // The label shows rich text, so every inserted part is escaped. The three-argument arg() fills
    // all places in one pass, so a percent sign in the count is not taken for a placeholder.
    const QString html =
        u"<span style=\"color:#888888; font-size:12pt\">%1<span style=\"color:#FF8237; font-size:18pt\">%2</span>%3</span>"_s
            .arg(text.left(at).toHtmlEscaped(), count.toHtmlEscaped(), text.mid(at + 2).toHtmlEscaped());
    m_flowerCountLabel->setText(html);
    m_flowerCountLabel->show();
}

void QVShowView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QVControl::hexColor(u"0xFFFFFF"_s));
    painter.setPen(QVControl::hexColor(u"0xd2d7e1"_s));
    // A one-pixel outline reaches one pixel beyond the given width and height; without the
    // adjustment the right and bottom edges would fall outside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void QVShowView::resizeEvent(QResizeEvent *)
{
    // Uses the members, not the accessors, which would create missing views and hide visible ones
    // on every resize.
    for (QWidget *child :
         {static_cast<QWidget *>(m_pptView), static_cast<QWidget *>(m_webView), m_backgroundView})
        if (child)
            fill(child, this);
    if (m_preview)
        fill(m_preview, this);
    layOutVideo();
    layOutParts();
}

// Places the icon so that it ends about 10 pixels below the centre, and both texts 24 below it.
// The texts share one spot, since redrawWaitingLook() shows at most one of them.
void QVShowView::layOutParts()
{
    const QPoint centre = rect().center();
    m_icon->adjustSize();
    m_icon->move(centre.x() - m_icon->width() / 2, centre.y() - m_icon->height() + 10);
    for (QLabel *label : {m_lable, m_subLable}) {
        // The width is fixed first, so adjustSize() only fits the height and the text stays
        // centred across the whole stage.
        label->setFixedWidth(width());
        label->adjustSize();
        label->move(0, centre.y() + 24);
    }
    m_shrinkButton->adjustSize();
    m_shrinkButton->move(width() - m_shrinkButton->width() - 12, 12);
    m_flowerStatisticsBGView->setGeometry(0, centre.y() - 40, width(), 80);
    m_flowerCountLabel->setGeometry(m_flowerStatisticsBGView->rect());
}
