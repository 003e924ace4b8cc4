/*
 * Leads the user from an offered version to the opened image or the download page.
 * setUpdateModel() stores the offer and queues a state; enterState() later sets the texts and
 * buttons and records that state, from which m_session derives what a click does. A download ends
 * in state 3 or 1, and opening the image ends in a quit or in state 1. The running flags change at
 * once while the state number follows on a later turn, so handlers must set the flags first. The
 * window deletes itself on close, hence the guarded callbacks.
 */
#include "QVUpdateViewController.h"

#include "QVUpdateServices.h"

#include "Corvalo/CustomView/Common/QVControlSupport.h"
#include "Corvalo/CustomView/QVButton/QVTextButton.h"
#include "Corvalo/Login/QVLoginSession.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Corvalo/QVAppManager/QVConfig/QVConfig.h"
#include "Corvalo/QVAppManager/QVConfig/QVCustomerChatPage.h"
#include "Foundation/NSArray/NSArray+WJCommon.h"
#include "QVLog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize windowSize(420, 400);
// The bar counts thousandths, finer than the whole percents of its label.
constexpr int progressSteps = 1000;

QLabel *label(QWidget *parent, const QString &style)
{
    auto *text = new QLabel(parent);
    text->setStyleSheet(style);
    return text;
}

// Both looks share the blue border: filled means white text on blue, otherwise blue text on white.
QVTextButton *stateButton(QWidget *parent, bool filled)
{
    auto *button = new QVTextButton(parent);
    button->setFixedSize(160, 40);
    button->setIsBorder(true);
    button->setCornerRadius(2);
    const QColor blue = QVControl::hexColor(u"0x1D92F9"_s);
    button->setBorderOnColor(blue);
    button->setOnBlackColor(filled ? blue : QColor(Qt::white));
    button->setTextOnColor(filled ? QColor(Qt::white) : blue);
    button->setState(1);
    return button;
}

} // namespace

QVUpdateViewController::QVUpdateViewController(QVApp &app, QVUpdateServices &services, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_app(app), m_services(services)
{
    // The window must be allocated with new, and nothing may rely on it after close().
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"晴川网校"_s);
    awakeFromNib();
}

void QVUpdateViewController::awakeFromNib()
{
    setFixedSize(windowSize);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    // Created first so that the labels made after it are stacked above the picture.
    m_backgroundImageView = new QLabel(this);
    m_backgroundImageView->setGeometry(0, 0, windowSize.width(), 150);
    m_titleLabel = label(this, u"color: #FFFFFF; font-size: 24px; font-weight: bold;"_s);
    m_titleLabel->setGeometry(32, 34, 300, 34);
    m_versionLabel = label(this, u"color: #EAF4FF; font-size: 13px;"_s);
    m_versionLabel->setGeometry(32, 76, 300, 20);
    m_sizeLabel = label(this, u"color: #EAF4FF; font-size: 13px;"_s);
    m_sizeLabel->setGeometry(32, 98, 300, 20);

    auto *notes = new QWidget(this);
    notes->setGeometry(32, 164, 356, 130);
    auto *column = new QVBoxLayout(notes);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_contentsTitle = label(notes, u"color: #333333; font-size: 14px; font-weight: bold;"_s);
    m_contentsTitle->setText(u"更新内容："_s);
    const QString noteStyle = u"color: #666666; font-size: 13px;"_s;
    m_info1 = label(notes, noteStyle);
    m_info2 = label(notes, noteStyle);
    // The third line has its own container because it shares a row with the help link and is
    // hidden apart from it.
    m_info3View = new QWidget(notes);
    m_info3 = label(m_info3View, noteStyle);
    auto *third = new QHBoxLayout(m_info3View);
    third->setContentsMargins(0, 0, 0, 0);
    third->addWidget(m_info3);
    m_gotoHelp = new QPushButton(u"联系在线客服"_s, notes);
    m_gotoHelp->setFlat(true);
    m_gotoHelp->setCursor(Qt::PointingHandCursor);
    m_gotoHelp->setStyleSheet(
        u"QPushButton { color: #1D92F9; border: none; font-size: 13px; text-align: left; }"_s);
    connect(m_gotoHelp, &QPushButton::clicked, this, &QVUpdateViewController::helpAction);
    auto *thirdRow = new QHBoxLayout;
    // No gap, so that in state 1 the third text and the link read as one sentence.
    thirdRow->setSpacing(0);
    thirdRow->addWidget(m_info3View);
    thirdRow->addWidget(m_gotoHelp);
    thirdRow->addStretch();
    column->addWidget(m_contentsTitle);
    column->addWidget(m_info1);
    column->addWidget(m_info2);
    column->addLayout(thirdRow);
    column->addStretch();

    m_progressView = new QWidget(this);
    m_progressView->setGeometry(32, 320, 356, 40);
    m_progressIndicator = new QProgressBar(m_progressView);
    m_progressIndicator->setRange(0, progressSteps);
    m_progressIndicator->setTextVisible(false);
    m_progressIndicator->setFixedHeight(8);
    m_progressValue = label(m_progressView, u"color: #666666; font-size: 13px;"_s);
    m_progressValue->setFixedWidth(44);
    m_progressValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *progressRow = new QHBoxLayout(m_progressView);
    progressRow->setContentsMargins(0, 0, 0, 0);
    progressRow->addWidget(m_progressIndicator);
    progressRow->addWidget(m_progressValue);
    // The progress view and the buttons start at the same position, so one must be hidden while
    // the other shows. downloadProgress() swaps them, and states 1 and 3 swap them back.
    m_progressView->hide();

    m_buttons = new QWidget(this);
    m_buttons->setGeometry(32, 320, 356, 44);
    m_ignoreButton = stateButton(m_buttons, false);
    m_downloadButton = stateButton(m_buttons, true);
    auto *row = new QHBoxLayout(m_buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    row->addWidget(m_ignoreButton);
    row->addSpacing(16);
    row->addWidget(m_downloadButton);
    row->addStretch();
    // One handler serves both ignoring and retrying; the session's left action tells them apart.
    connect(m_ignoreButton, &QVTextButton::clicked, this, &QVUpdateViewController::retryDownloadAction);
    connect(m_downloadButton, &QVTextButton::clicked, this, &QVUpdateViewController::goToDownloadAction);
}

void QVUpdateViewController::setUpdateModel(std::shared_ptr<QVUpdaterModel> model)
{
    // A null model becomes an empty one, so the lines below can read it and m_updateModel is not
    // null from here on.
    m_updateModel = model ? std::move(model) : std::make_shared<QVUpdaterModel>();
    m_versionLabel->setText(u"版本：%1"_s.arg(m_updateModel->version));
    m_sizeLabel->setText(u"大小：%1"_s.arg(m_updateModel->spaceSize));
    m_session.updateContents = QVUpdateNoteLines(m_updateModel->updateContent);
    // The offer's updateType is numbered differently from the window's state: 3 in the offer is
    // state 2 here, and 1 in the offer means a forced update. The state is recorded at once, so a
    // click before the queued change already leads to the download page.
    if (m_updateModel->updateType == 3) {
        m_session.updateType = 2;
        changeType(2);
    } else {
        // Enters the current state again to refill the note lines from the new offer.
        changeType(m_session.updateType);
    }
}

void QVUpdateViewController::changeType(quint64 state)
{
    // With this as the context, a queued change is dropped if the window is destroyed first.
    // Changes run in the order they were queued.
    QMetaObject::invokeMethod(
        this, [this, state] { enterState(state); }, Qt::QueuedConnection);
}

void QVUpdateViewController::enterState(quint64 state)
{
    // Read before the last line overwrites it, since state 0 looks different when it follows a
    // failure.
    const quint64 previous = m_session.updateType;
    const bool forced = m_updateModel && m_updateModel->updateType == 1;
    switch (state) {
    case 0:
        m_contentsTitle->show();
        showNoteLines();
        setBackgroundImage(u"发现新版本"_s);
        m_titleLabel->setText(u"发现新版本"_s);
        m_ignoreButton->setTitle(u"忽略此版本"_s);
        m_downloadButton->setTitle(u"立即更新"_s);
        m_ignoreButton->setButtonEnabled(!m_session.downloading);
        m_downloadButton->setButtonEnabled(!m_session.downloading);
        // Coming from state 1 means a retry is starting, so all buttons stay hidden until state 1
        // or 3 shows them again. A forced offer hides only the ignore button.
        m_ignoreButton->setVisible(previous != 1 && !forced);
        m_downloadButton->setVisible(previous != 1);
        m_buttons->setVisible(previous != 1);
        break;
    case 1:
        setBackgroundImage(u"更新失败"_s);
        m_info1->setText(u"1、请点击重试按钮，再次更新；"_s);
        m_info2->setText(u"2、如果再次更新失败，请去官网下载安装包进行安装；"_s);
        m_info3->setText(u"3、如果以上方法未解决问题，"_s);
        // State 0 or 2 may have hidden any of these, as showNoteLines() never shows the third line
        // and the link together; here all of them are needed.
        for (QWidget *view :
             std::initializer_list<QWidget *>{m_info1, m_info2, m_info3, m_gotoHelp, m_info3View})
            view->show();
        m_contentsTitle->hide();
        m_titleLabel->setText(u"下载失败"_s);
        m_ignoreButton->setTitle(u"重试"_s);
        m_downloadButton->setTitle(u"去官网更新"_s);
        m_ignoreButton->setButtonEnabled(true);
        m_downloadButton->setButtonEnabled(true);
        m_ignoreButton->show();
        m_downloadButton->show();
        m_buttons->show();
        m_progressView->hide();
        break;
    case 2:
        m_contentsTitle->show();
        setBackgroundImage(u"发现新版本"_s);
        showNoteLines();
        m_titleLabel->setText(u"发现新版本"_s);
        m_downloadButton->setTitle(u"去官网更新"_s);
        m_downloadButton->setButtonEnabled(true);
        m_downloadButton->show();
        // There is no left action in this state, and the remaining button opens the download page.
        m_ignoreButton->hide();
        m_buttons->show();
        break;
    case 3:
        // The note lines are not touched and stay as the previous state left them.
        setBackgroundImage(u"发现新版本"_s);
        m_titleLabel->setText(u"下载完成"_s);
        m_downloadButton->setTitle(u"立即打开"_s);
        m_downloadButton->show();
        m_downloadButton->setButtonEnabled(true);
        m_ignoreButton->hide();
        m_buttons->show();
        m_progressView->hide();
        break;
    default:
        break;
    }
    // An unknown number changes no widget but is still recorded, after which the left button does
    // nothing and the right one opens the download page.
    m_session.updateType = state;
}

void QVUpdateViewController::showNoteLines()
{
    // A line beyond the end reads as empty, so fewer than three notes need no separate handling.
    const auto line = [this](quint64 index) {
        return WJ::wj_objectAtIndex(m_session.updateContents, index).value_or(QString());
    };
    for (auto [field, index] : {std::pair{m_info1, 0}, std::pair{m_info2, 1}}) {
        const QString text = line(index);
        field->setVisible(!text.isEmpty());
        field->setText(text);
    }
    const QString third = line(2);
    m_info3View->setVisible(!third.isEmpty());
    // The link takes the place of a missing third line: two notes show the link, three or more
    // show the third note instead.
    m_gotoHelp->setVisible(third.isEmpty());
    m_info3->setText(third);
    m_info3->setVisible(!third.isEmpty());
}

void QVUpdateViewController::setBackgroundImage(const QString &name)
{
    // Kept for backgroundImageName(), as the pixmap does not carry its name.
    m_backgroundImageName = name;
    m_backgroundImageView->setPixmap(QVControl::imageNamed(name));
}

void QVUpdateViewController::retryDownloadAction()
{
    // Turned off before anything else so that a second click cannot repeat the action.
    m_ignoreButton->setButtonEnabled(false);
    switch (m_session.leftAction()) {
    case QVUpdateSession::Action::Retry:
        // State 0 is only queued here, while downloadDMG() sets the downloading flag at once. By
        // the time enterState(0) runs, the flag is normally set and keeps both buttons off. A
        // failure reported immediately queues state 1 behind state 0, so the failure still wins.
        setUpdateType(0);
        downloadDMG();
        break;
    case QVUpdateSession::Action::Ignore:
        // Without an offer there is no version to remember, and the window stays open.
        if (!m_updateModel)
            break;
        // Stored before close(), which queues the follow-up that shows the login window.
        m_app.userDefaults().setValue(
            u"IV"_s, QVEncryptedIgnoredVersion(m_updateModel->version, QVConfig::current()->appKey()));
        close();
        break;
    default:
        break;
    }
}

void QVUpdateViewController::goToDownloadAction()
{
    switch (m_session.rightAction()) {
    case QVUpdateSession::Action::Download:
        // One download at a time: the button stays off until it ends.
        m_downloadButton->setButtonEnabled(false);
        downloadDMG();
        break;
    case QVUpdateSession::Action::Open:
        // Stays off once the image is opened; only a failure, through state 1, turns it on again.
        m_downloadButton->setButtonEnabled(false);
        openDMG();
        break;
    case QVUpdateSession::Action::DownloadPage:
        m_downloadButton->setButtonEnabled(true);
        goToWeb();
        break;
    default:
        break;
    }
}

void QVUpdateViewController::helpAction()
{
    // Without a page address the click has no effect.
    if (const auto page = QVCustomerChatPage())
        m_services.openURL(*page);
}

void QVUpdateViewController::downloadDMG()
{
    // Nothing can be ignored while the image comes, also before its first progress.
    m_session.downloading = true;
    m_ignoreButton->setButtonEnabled(false);
    // The window may be closed while the download runs. The pointer then becomes null, and the
    // blocks below return without touching it.
    QPointer self(this);
    m_services.download(
        m_updateModel ? m_updateModel->url : QString(),
        [self](qint64 done, qint64 total) {
            if (self)
                self->downloadProgress(done, total);
        },
        [self](const QString &path) {
            if (!self)
                return;
            self->m_session.downloading = false;
            // The path is set before state 3 is queued, because that state offers the button that
            // opens it.
            self->m_session.dmgPath = path;
            self->setUpdateType(3);
        },
        [self](const std::optional<QVNetworkError> &error) {
            if (!self)
                return;
            // Cleared first, so that a retry from state 1 starts with no download marked as
            // running.
            self->m_session.downloading = false;
            self->setUpdateType(1);
            if (error)
                QVLogError("下载安装包失败：{}", error->localizedDescription);
            else
                QVLogError("下载链接异常");
        });
}

void QVUpdateViewController::downloadProgress(qint64 done, qint64 total)
{
    // isHidden() asks whether the view itself was hidden, so the swap happens once even if the
    // window is not on screen.
    if (m_progressView->isHidden()) {
        m_progressView->show();
        m_buttons->hide();
    }
    // Without a stated size the bar only shows that the download runs.
    if (total <= 0) {
        // An empty range turns QProgressBar into a busy indicator.
        m_progressIndicator->setRange(0, 0);
        m_progressValue->clear();
        return;
    }
    // Clamping keeps the bar in range if more bytes arrive than were stated. For 375 of 1000 bytes
    // the fraction is 0.375, the bar stands at 375 and the label reads 38%.
    const double fraction = std::clamp(double(done) / double(total), 0.0, 1.0);
    QVLogDebug("下载安装包：{:.2f}%", fraction * 100);
    // Set again because an earlier report without a size may have left the range empty.
    m_progressIndicator->setRange(0, progressSteps);
    m_progressIndicator->setValue(qRound(fraction * progressSteps));
    m_progressValue->setText(u"%1%"_s.arg(qRound(fraction * 100)));
}

// Read back from the bar, so the result is rounded to thousandths.
double QVUpdateViewController::progressFraction() const
{
    return double(m_progressIndicator->value()) / progressSteps;
}

void QVUpdateViewController::openDMG()
{
    // The file may have disappeared since the download; state 1 then offers to fetch it again.
    if (!QFileInfo::exists(m_session.dmgPath)) {
        QVLogError("安装包路径不存在：{}", m_session.dmgPath);
        setUpdateType(1);
        return;
    }
    // Blocks a second opening through rightAction() while the mount runs. Only a failure clears
    // it, since success leads to the quit.
    m_session.opening = true;
    QPointer self(this);
    // Captured apart from the window so that a mount finishing after the close still shows the
    // folder and quits. The services must therefore outlive the window.
    QVUpdateServices &services = m_services;
    m_services.mount(
        m_session.dmgPath, [self, &services](const std::optional<QString> &mountPoint, const QString &error) {
            if (!mountPoint) {
                QVLogError("挂载安装包失败：{}", error);
                // With the window gone, a failure is only logged.
                if (self) {
                    self->m_session.opening = false;
                    self->setUpdateType(1);
                }
                return;
            }
            QVLogInfo("安装包已挂载：{}", *mountPoint);
            services.showFolder(*mountPoint);
            // The application is the timer's context, so closing the window during the two seconds
            // does not cancel the quit.
            QTimer::singleShot(std::chrono::seconds(2), qApp, [&services] { services.terminate(2); });
        });
}

void QVUpdateViewController::goToWeb()
{
    // A missing address skips the browser, but the quit below is still requested.
    if (const auto address = QVConfig::current()->fixedAddress(u"downloadPage"_s))
        m_services.openURL(QUrl(*address));
    m_services.terminate(2);
}

void QVUpdateViewController::closeEvent(QCloseEvent *event)
{
    // Every way of closing passes here, the ignore button's close() included, so the follow-up
    // does not depend on how the window was closed.
    windowWillClose();
    QWidget::closeEvent(event);
}

void QVUpdateViewController::windowWillClose()
{
    // A window can receive more than one close event; the flag lets the follow-up be queued only
    // once.
    if (m_session.closed)
        return;
    m_session.closed = true;
    const bool forced = m_updateModel && m_updateModel->updateType == 1;
    // The queued block can run after the window has been deleted. It therefore captures the flag
    // by value and the two long-lived objects by reference, never this, and uses the application
    // as its context.
    QVApp &app = m_app;
    QVUpdateServices &services = m_services;
    QMetaObject::invokeMethod(
        qApp,
        [forced, &app, &services] {
            // Closing a forced offer quits the client; closing an optional one records that it was
            // given up and goes on to the login window.
            if (forced) {
                services.terminate(2);
                return;
            }
            app.setIsGiveUP(true);
            services.showLoginWindow();
        },
        Qt::QueuedConnection);
}
