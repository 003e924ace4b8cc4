/*
 * Builds the pages of the settings window and handles their clicks. Each constructor lays out its
 * widgets and, on the pages that show state, fills them from the QVApp in the services it was
 * given; the click handlers write back through those services and refresh just the widgets they
 * affect. The storage page leaves file work to QVStorageCleaner and clears recordings on a pool
 * thread, with the result queued back to the main thread. Pages that read state need a non-null
 * app, and the layingEggs and openURL hooks are called without a test, so they must be set.
 */
#include "Corvalo/Setting/Pages/QVSettingsPages.h"

#include "Corvalo/CustomView/Common/QVControlSupport.h"
#include "Corvalo/CustomView/ImageLoader/QVWebImageView.h"
#include "Corvalo/CustomView/QVButton/QVTextButton.h"
#include "Corvalo/Models/QVChannelUserModel.h"
#include "Corvalo/Models/QVUserInfoModel.h"
#include "Corvalo/QVAppManager/AVManager/AVManager.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Corvalo/Setting/Pages/QVStorageCleaner.h"
#include "Foundation/NSString/NSString+WJCommon.h"
#include "QVLog.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QStorageInfo>
#include <QThreadPool>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Plain text is forced because QLabel otherwise guesses the format, and a user name or path that
// looks like markup would be rendered instead of shown literally.
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A switch drawn by its picture, "开启" or "关闭".
void showSwitch(QPushButton *button, bool on)
{
    // The picture is the only sign of the state, so callers must call this after each change. At
    // 40 by 22 it fits the 44 by 26 button from switchButton with 2 pixels to spare on each side.
    button->setIcon(QVControl::imageNamed(on ? u"开启"_s : u"关闭"_s));
    button->setIconSize(QSize(40, 22));
}

// A text button as the pages' interface files give it: bordered, enabled. Made bare in code it would
// draw no border and send nothing.
QVTextButton *textButton(const QString &title, QWidget *parent)
{
    auto *button = new QVTextButton(title, parent);
    button->awakeFromUi();
    return button;
}

// The button is not checkable as returned. The video page makes it checkable and reads its checked
// state, while the system page leaves it plain and takes the state from QVApp.
QPushButton *switchButton(QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setFlat(true);
    button->setFixedSize(44, 26);
    return button;
}

// The avatar as a circle: the image view clipped to an ellipse.
class QVRoundImageView : public QVWebImageView
{
public:
    using QVWebImageView::QVWebImageView;

protected:
    // The clip has to be set before the base class draws, or the corners would already be painted.
    // The ellipse fills rect(), so it is a circle only while the widget is square, as the account
    // page's 80 by 80 is.
    void drawPicture(QPainter &painter) override
    {
        QPainterPath circle;
        circle.addEllipse(QRectF(rect()));
        painter.setClipPath(circle);
        QVWebImageView::drawPicture(painter);
    }
};

} // namespace

AccountView::AccountView(QVSettingsPageServices services, QWidget *parent)
    : QVSettingsPageBase(parent), m_services(std::move(services))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(40, 40, 40, 40);
    m_userAvatar = new QVRoundImageView(this);
    m_userAvatar->setFixedSize(80, 80);
    m_userName = plainLabel({}, this);
    m_userName->setStyleSheet(u"font-size: 16px; color: #333333"_s);
    auto *logout = textButton(u"退出登录"_s, this);
    logout->setMinimumSize(120, 34);
    connect(logout, &QPushButton::clicked, this, &AccountView::logout);
    column->addWidget(m_userAvatar, 0, Qt::AlignHCenter);
    column->addWidget(m_userName, 0, Qt::AlignHCenter);
    column->addSpacing(30);
    column->addWidget(logout, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // Loaded when the page is made and again for each new record of the user, not at every repaint.
    showUser();
    // The page is the receiver, so Qt drops the connection when the page is destroyed and a later
    // change of user cannot reach it.
    connect(m_services.app, &QVApp::userInfoChanged, this, &AccountView::showUser);
}

// Copes with there being no user: the avatar falls back to the placeholder and the name becomes
// empty, which also wipes what an earlier user left on the page.
void AccountView::showUser()
{
    const auto user = m_services.app->userInfo();
    const QImage placeholder = QVControl::imageNamed(u"头像_圆形"_s).toImage();
    const QString avatar = user ? user->avatarUrl : QString();
    // Without an address the placeholder is set directly as the picture; otherwise it is handed
    // over along with the address to be loaded.
    if (avatar.isEmpty())
        m_userAvatar->setImage(placeholder);
    else
        m_userAvatar->setImageWithURL(QUrl(avatar), placeholder);
    m_userName->setText(user ? user->realName() : QString());
}

void AccountView::logout()
{
    if (m_services.logout)
        m_services.logout();
}

// The services are not kept: every value is read once here, so the page shows the state at the
// time it was made.
SystemInfoView::SystemInfoView(QVSettingsPageServices services, QWidget *parent) : QVSettingsPageBase(parent)
{
    auto *form = new QFormLayout(this);
    form->setContentsMargins(40, 40, 40, 40);
    form->setVerticalSpacing(18);
    // The style's own spacing is nothing on some platforms: the titles would touch their values.
    form->setHorizontalSpacing(20);
    const QStringList titles = {u"系统版本"_s, u"处理器"_s, u"内存"_s, u"可用磁盘空间"_s, u"屏幕尺寸"_s};
    // The order of the titles must match the indexes in the header's accessors: titles[2] labels
    // m_fields[2], which RAMSize() returns. Moving one without the other puts values under the
    // wrong title.
    for (int i = 0; i < 5; ++i) {
        m_fields[i] = plainLabel({}, this);
        form->addRow(titles[i], m_fields[i]);
    }
    // A key missing from the map yields an empty string, so its row stays blank.
    const QMap<QString, QString> info = services.app->deviceInfo();
    systemVersion()->setText(info.value(u"System Version"_s));
    CPUInfo()->setText(info.value(u"Processor Name"_s));
    RAMSize()->setText(info.value(u"Memory"_s));
    diskSize()->setText(WJ::wj_stringFromDiskSize(quint64(QStorageInfo::root().bytesAvailable())));
    screenSize()->setText(screenSizeText());
}

QString SystemInfoView::screenSizeText()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // There may be no primary screen, hence the zero size. A 1440 by 900 screen gives "1440*900",
    // without decimals.
    const QSizeF size = screen ? QSizeF(screen->geometry().size()) : QSizeF(0, 0);
    return u"%1*%2"_s.arg(size.width(), 0, 'f', 0).arg(size.height(), 0, 'f', 0);
}

// The services must be in m_services before the body runs, since both button titles are computed
// by methods that read them. Those methods walk the folders on the calling thread, so large
// folders delay the page's appearance.
DocumentManagementView::DocumentManagementView(QVSettingsPageServices services, QWidget *parent)
    : QVSettingsPageBase(parent), m_services(std::move(services))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(30, 30, 30, 30);
    column->setSpacing(16);
    auto *desc = new QWidget(this);
    desc->setObjectName(u"desc"_s);
    desc->setAttribute(Qt::WA_StyledBackground);
    // The selector by object name keeps the background on this box; a rule without a selector
    // would also apply to the label and button inside it.
    desc->setStyleSheet(u"#desc { background: #F6F8FC; }"_s);
    auto *descRow = new QHBoxLayout(desc);
    descRow->addWidget(plainLabel(u"缓存包括课件、图片与日志"_s, desc), 1);
    m_clearButton = textButton(u"清除缓存(%1)"_s.arg(getSizeString()), desc);
    connect(m_clearButton, &QPushButton::clicked, this, &DocumentManagementView::clearAction);
    descRow->addWidget(m_clearButton);
    column->addWidget(desc);

    auto *local = new QWidget(this);
    local->setObjectName(u"local"_s);
    local->setAttribute(Qt::WA_StyledBackground);
    local->setStyleSheet(u"#local { background: #F6F8FC; }"_s);
    auto *localColumn = new QVBoxLayout(local);
    m_localRecordVideoPathLabel = plainLabel({}, local);
    localColumn->addWidget(m_localRecordVideoPathLabel);
    auto *localRow = new QHBoxLayout;
    m_autoClearButton = new QPushButton(u"自动清理录播视频"_s, local);
    m_autoClearButton->setCheckable(true);
    connect(m_autoClearButton, &QPushButton::clicked, this, &DocumentManagementView::autoCrearAction);
    m_clearRecordButton = textButton(u"清除录播视频(%1)"_s.arg(getRecordVideoSizeStrin()), local);
    connect(m_clearRecordButton, &QPushButton::clicked, this,
            &DocumentManagementView::clearRecordVideoAction);
    localRow->addWidget(m_autoClearButton);
    localRow->addStretch(1);
    localRow->addWidget(m_clearRecordButton);
    localColumn->addLayout(localRow);
    column->addWidget(local);
    column->addStretch(1);

    const QString recordings = m_services.app->allLocalRecordVideoPath();
    const QString home = QDir::homePath();
    // Shortens the path for display only: with home "/home/u", "/home/u/Videos" is shown as
    // "~/Videos". The clearing code asks QVApp for the full path again and never reads this label.
    m_localRecordVideoPathLabel->setText(recordings.startsWith(home) ? u"~"_s + recordings.mid(home.size())
                                                                     : recordings);
    // The presence of the key is the setting, whatever its value; autoCrearAction stores a time
    // under it or removes it.
    m_autoClearButton->setChecked(m_services.app->userDefaults().contains(u"AutoClearVideo"_s));
}

// Tells a clearing still under way that the page is gone. The flag is shared, so it outlives the
// page, and it is written here and read in the queued call, both on the main thread, so it needs
// no lock.
DocumentManagementView::~DocumentManagementView()
{
    *m_alive = false;
}

// Adds up caches, images and logs. Logs count only if the folder passes isLogsFolder, the same
// test deleteLogFile makes, and the file at logPath() is left out of both. A hook that is not set
// adds 0.
QString DocumentManagementView::getSizeString()
{
    const QString logs = m_services.logsFolder ? m_services.logsFolder() : QString();
    const quint64 logBytes = QVStorageCleaner::isLogsFolder(logs)
                                 ? QVStorageCleaner::folderSizeAtPath(logs, m_services.app->logPath())
                                 : 0;
    const quint64 images = m_services.imageCacheSize ? m_services.imageCacheSize() : 0;
    return WJ::wj_stringFromDiskSize(m_services.app->getCachesSize() + images + logBytes);
}

QString DocumentManagementView::getRecordVideoSizeStrin()
{
    // An empty path must not reach the folder walk: QDir takes it as the current directory, and
    // the title would show the size of unrelated files.
    const QString recordings = m_services.app->allLocalRecordVideoPath();
    return WJ::wj_stringFromDiskSize(
        recordings.isEmpty() ? 0 : QVStorageCleaner::folderSizeAtPath(recordings, {}));
}

// Works synchronously. The title is set last because getSizeString measures the disk again, and so
// shows what is left after the deletions, which need not be zero.
void DocumentManagementView::clearAction()
{
    m_services.app->deleteCaches();
    if (m_services.clearImageCache)
        m_services.clearImageCache();
    if (m_services.logsFolder)
        QVStorageCleaner::deleteLogFile(m_services.logsFolder(), m_services.app->logPath());
    m_clearButton->setTitle(u"清除缓存(%1)"_s.arg(getSizeString()));
}

void DocumentManagementView::clearRecordVideoAction()
{
    const QString recordings = m_services.app->allLocalRecordVideoPath();
    // The path is fetched before the task starts, so the worker reads no member of the page. It
    // only carries the pointer along, together with its own share of the alive flag.
    QThreadPool::globalInstance()->start([this, recordings, alive = m_alive] {
        QVStorageCleaner::clearRecordings(recordings, QDateTime::currentDateTime());
        QMetaObject::invokeMethod(
            qApp,
            [this, alive] {
                // Must come before any use of a member: the page can be destroyed between the
                // start of the task and this call.
                if (!*alive)
                    return;
                m_clearRecordButton->setTitle(u"清除录播视频(%1)"_s.arg(getRecordVideoSizeStrin()));
                // Sent once the clearing has finished, even if no recording was old enough to be
                // deleted.
                emit recordingsCleared();
            },
            Qt::QueuedConnection);
    });
}

void DocumentManagementView::autoCrearAction()
{
    QSettings &defaults = m_services.app->userDefaults();
    // A checkable button has already toggled when clicked arrives, so this is the new state.
    // Turning it off removes the key, since a stored false would still count as on when the page
    // is next made.
    if (m_autoClearButton->isChecked())
        defaults.setValue(u"AutoClearVideo"_s, QDateTime::currentDateTime());
    else
        defaults.remove(u"AutoClearVideo"_s);
}

VideoSettingView::VideoSettingView(QVSettingsPageServices services, QWidget *parent)
    : QVSettingsPageBase(parent), m_services(std::move(services))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(40, 30, 40, 30);
    column->setSpacing(14);
    m_headTitleTextField = plainLabel(u"视频分辨率"_s, this);
    column->addWidget(m_headTitleTextField);
    auto *row = new QHBoxLayout;
    m_bnt1 = new QPushButton(u"标清"_s, this);
    m_btn2 = new QPushButton(u"高清"_s, this);
    for (QPushButton *button : {m_bnt1, m_btn2}) {
        button->setFlat(true);
        button->setStyleSheet(u"color: #AAAAAA; text-align: left"_s);
        row->addWidget(button);
    }
    // Tags are the resolution plus 100, so 100 stands for resolution 0 and 101 for 1. The handlers
    // and resolutionImage subtract the 100 again.
    m_bnt1->setProperty("tag", 100);
    m_btn2->setProperty("tag", 101);
    connect(m_bnt1, &QPushButton::clicked, this, [this] { selectAction(100); });
    connect(m_btn2, &QPushButton::clicked, this, [this] { selectAction(101); });
    row->addStretch(1);
    column->addLayout(row);
    auto *notice = new QHBoxLayout;
    m_alertImageView = new QLabel(this);
    m_alertImageView->setPixmap(QVControl::imageNamed(u"提示"_s));
    m_alertLabel = plainLabel(u"摄像头开启时不能修改分辨率"_s, this);
    m_alertLabel->setStyleSheet(u"color: #EE8949"_s);
    notice->addWidget(m_alertImageView);
    notice->addWidget(m_alertLabel, 1);
    column->addLayout(notice);
    auto *mirror = new QHBoxLayout;
    mirror->addWidget(plainLabel(u"视频镜像"_s, this));
    m_changePrizeBtn = switchButton(this);
    connect(m_changePrizeBtn, &QPushButton::clicked, this, &VideoSettingView::changePrizeAction);
    mirror->addWidget(m_changePrizeBtn);
    m_prizeTextLabel = plainLabel({}, this);
    m_prizeTextLabel->setStyleSheet(u"color: #8E8E8E"_s);
    mirror->addWidget(m_prizeTextLabel, 1);
    column->addLayout(mirror);
    column->addStretch(1);

    updateVideoResolution();
    // Read once, when the page is made: with the user's own camera open, both resolution buttons
    // are disabled and the notice appears.
    const bool locked = judgeCameraOpen();
    m_bnt1->setEnabled(!locked);
    m_btn2->setEnabled(!locked);
    m_headTitleTextField->setStyleSheet(locked ? u"color: #AAAAAA"_s : u"color: black"_s);
    m_alertImageView->setVisible(locked);
    m_alertLabel->setVisible(locked);
    // The value is stored as the text "1" or "0". A missing key becomes an empty string and then
    // 0, so mirroring is off by default.
    const bool mirrored = m_services.app->userDefaults().value(u"CaremaPrize"_s).toString().toInt() == 1;
    // Has to precede setChecked, which does nothing on a button that is not checkable. setChecked
    // does not emit clicked, so restoring the state does not run changePrizeAction.
    m_changePrizeBtn->setCheckable(true);
    m_changePrizeBtn->setChecked(mirrored);
    showSwitch(m_changePrizeBtn, mirrored);
    m_prizeTextLabel->setText(mirrored ? u"关闭后视频不会自动镜像翻转"_s : u"开启后视频会自动镜像翻转"_s);
}

QString VideoSettingView::resolutionImage(int tag) const
{
    return quint64(tag - 100) == m_services.app->videoResolution() ? u"单选_选中"_s : u"单选"_s;
}

// Redraws both buttons, because choosing one also has to clear the mark on the other.
void VideoSettingView::updateVideoResolution()
{
    for (int tag : {100, 101})
        resolutionButton(tag)->setIcon(QVControl::imageNamed(resolutionImage(tag)));
}

bool VideoSettingView::judgeCameraOpen()
{
    const QString openID = m_services.app->openID();
    // The search runs under the list's lock. The first non-null member with the user's own openID
    // decides; if the user is not in the list, the camera counts as closed.
    return m_services.app->liveUsers().withLock([&](const QList<QVMember> &members) {
        for (const QVMember &member : members)
            if (member && member->openID == openID)
                return member->camState == 1;
        return false;
    });
}

void VideoSettingView::selectAction(int tag)
{
    // Tag 101 stores resolution 1. The stored value is then read back for the AVManager, which may
    // be null, so the store comes first; the icons also depend on it.
    m_services.app->setVideoResolution(quint64(tag - 100));
    if (m_services.av)
        m_services.av->setVideoResolution(unsigned(m_services.app->videoResolution()));
    updateVideoResolution();
}

void VideoSettingView::changePrizeAction()
{
    // The button has toggled before clicked arrives, so this is already the new state, and it
    // drives the picture, the event and the stored text alike.
    const bool on = m_changePrizeBtn->isChecked();
    showSwitch(m_changePrizeBtn, on);
    m_services.layingEggs(on ? u"设置-视频设置-打开摄像头镜像"_s : u"设置-视频设置-关闭摄像头镜像"_s);
    m_services.app->userDefaults().setValue(u"CaremaPrize"_s, on ? u"1"_s : u"0"_s);
}

SystemSettingView::SystemSettingView(QVSettingsPageServices services, QWidget *parent)
    : QVSettingsPageBase(parent), m_services(std::move(services))
{
    auto *form = new QFormLayout(this);
    form->setContentsMargins(40, 30, 40, 30);
    form->setVerticalSpacing(18);
    m_popUpButton = new QComboBox(this);
    // Fills six entries whose data runs from 100 to 105, the region plus 100. The lookup goes by
    // this data and not by the position in the list.
    for (qint64 region = 0; region <= 5; ++region)
        m_popUpButton->addItem(QVApp::countryName(region), int(100 + region));
    // For a country outside 0 to 5, findData answers -1 and the box shows no selection.
    m_popUpButton->setCurrentIndex(m_popUpButton->findData(int(100 + m_services.app->country())));
    // The activated signal comes only from the user's choice, so the setCurrentIndex call does not
    // write the country back.
    connect(m_popUpButton, &QComboBox::activated, this, &SystemSettingView::selectAction);
    form->addRow(u"服务器节点"_s, m_popUpButton);
    m_autoOpen = switchButton(this);
    showSwitch(m_autoOpen, m_services.app->autoOpenCamera());
    connect(m_autoOpen, &QPushButton::clicked, this, &SystemSettingView::autoOpenAction);
    form->addRow(u"视频发言时自动打开摄像头"_s, m_autoOpen);
}

void SystemSettingView::selectAction()
{
    // Undoes the offset added when the list was filled: data 103 sets region 3.
    m_services.app->setCountry(m_popUpButton->currentData().toInt() - 100);
    QVLogInfo("服务器节点：{}", m_popUpButton->currentText());
    m_services.layingEggs(u"设置-系统设置-服务节点"_s);
}

void SystemSettingView::autoOpenAction()
{
    // This button is not checkable, so the new state is the opposite of the one held by QVApp, and
    // the picture is then set to match.
    const bool open = !m_services.app->autoOpenCamera();
    m_services.app->setAutoOpenCamera(open);
    showSwitch(m_autoOpen, open);
    m_services.layingEggs(open ? u"设置-设置视频发言自动打开摄像头"_s
                               : u"设置-取消设置视频发言自动打开摄像头"_s);
}

QuestionnaireView::QuestionnaireView(QVSettingsPageServices services, QWidget *parent)
    : QVSettingsPageBase(parent), m_services(std::move(services))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(40, 60, 40, 40);
    auto *invite = plainLabel(u"感谢您的使用，邀请您填写问卷，帮助我们做得更好"_s, this);
    invite->setWordWrap(true);
    invite->setAlignment(Qt::AlignCenter);
    auto *button = textButton(u"填写问卷"_s, this);
    connect(button, &QPushButton::clicked, this, &QuestionnaireView::questionnaire);
    column->addWidget(invite);
    column->addSpacing(20);
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

// Asks for the address at each click. Without the hook the address is empty, the QUrl is invalid
// and the click does nothing.
void QuestionnaireView::questionnaire()
{
    const QString address = m_services.questionnaireAddress ? m_services.questionnaireAddress() : QString();
    const QUrl url(address);
    // Only web addresses are passed on; a file path or another scheme is ignored. QUrl lowercases
    // the scheme, so "HTTPS" matches too.
    if (url.isValid() && (url.scheme() == u"http"_s || url.scheme() == u"https"_s))
        m_services.openURL(url);
}
