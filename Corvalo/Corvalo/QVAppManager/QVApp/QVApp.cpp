/*
 * Builds the application state and serves identity, sign-in data, build values, windows and
 * quitting. The constructor fills gaps in its Setup, opens the settings and starts a timer whose
 * ticks go to m_sessionKeeper. Sign-in data arrives through takeChannelAuthorisation() or
 * handleLoginAuthJSON(), and sessionID() and userRole() fall back to other values while their
 * fields are empty. The identity accessors share m_identityLock, and windows come from
 * m_windowFactory on request.
 */
#include "Corvalo/QVAppManager/QVApp/QVApp.h"

#include "Foundation/NSString/NSString+WJBase64.h"
#include "Foundation/NSString/NSString+WJCommon.h"
#include "Foundation/NSString/NSString+WJUUID.h"

#include "Corvalo/Models/QVModelJson.h"
#include "Corvalo/QVAppManager/QVConfig/QVConfig.h"
#include "Corvalo/QVAppManager/QVTimings/QVTimings.h"
#include "Platform/MachineProfile/MachineProfile.h"
#include "SnipManager.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>

using namespace Qt::StringLiterals;

QVApp::Setup QVApp::Setup::standard()
{
    Setup setup;
    // The cache root common to all applications is right here, because cachesPath() adds the
    // bundle id itself.
    setup.cachesRoot = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    setup.moviesRoot = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    setup.machine = std::make_shared<MachineProfile>();
    return setup;
}

QVApp &QVApp::sharedApp()
{
    // Created on first use, which C++ makes thread-safe for a local static. The object is not
    // deleted, so its destructor does not run during static teardown, when the Qt application may
    // already be gone.
    static QVApp *const app = new QVApp(Setup::standard());
    return *app;
}

QVApp::QVApp(Setup setup) : m_setup(std::move(setup)), m_timer(this)
{
    if (!m_setup.machine)
        m_setup.machine = std::make_shared<MachineProfile>();
    // An empty settingsFile selects the user's native settings; a given path keeps everything in
    // that INI file instead.
    if (m_setup.settingsFile.isEmpty())
        m_defaults = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, appBundleID(),
                                                 appBundleName());
    else
        m_defaults = std::make_unique<QSettings>(m_setup.settingsFile, QSettings::IniFormat);
    m_timer.setInterval(QVTimings::current().sessionRefresh);
    connect(&m_timer, &QTimer::timeout, this, &QVApp::sessionTimerFired);
    // The keep-alive timer belongs to the main thread, whichever thread made the state first.
    QCoreApplication *const application = QCoreApplication::instance();
    // The timer was constructed with this object as its parent, so it moves to the new thread
    // along with it.
    if (application && thread() != application->thread())
        moveToThread(application->thread());
    // A QTimer can only be started from its own thread. From elsewhere the start is queued and
    // happens once the main event loop runs.
    if (QThread::currentThread() == thread())
        m_timer.start();
    else
        QMetaObject::invokeMethod(
            this, [this] { m_timer.start(); }, Qt::QueuedConnection);
}

QVApp::~QVApp() = default;

void QVApp::sessionTimerFired()
{
    if (m_sessionKeeper)
        m_sessionKeeper->autoRefreshUserSession();
}

// ---- Identity ----

QString QVApp::channelID() const
{
    std::lock_guard guard(m_identityLock);
    return m_channelID;
}

// A non-empty m_openID wins over the id in the user record. Calling this also clears the
// logged-out flag, so it is more than a plain read.
QString QVApp::openID()
{
    std::lock_guard guard(m_identityLock);
    m_isLogout = false;
    if (!m_openID.isEmpty())
        return m_openID;
    // Taken from the user record on every read, so an early read before sign-in pins nothing.
    return m_userInfo && !m_userInfo->openId.isEmpty() ? m_userInfo->openId : u""_s;
}

bool QVApp::isLogout() const
{
    std::lock_guard guard(m_identityLock);
    return m_isLogout;
}

// Logging out clears only m_openID. The user record stays, and openID() falls back to it until
// setUserInfo() replaces it.
void QVApp::setIsLogout(bool loggedOut)
{
    std::lock_guard guard(m_identityLock);
    m_isLogout = loggedOut;
    if (loggedOut)
        m_openID.clear();
}

std::shared_ptr<QVUserInfoModel> QVApp::userInfo() const
{
    std::lock_guard guard(m_identityLock);
    return m_userInfo;
}

void QVApp::setUserInfo(std::shared_ptr<QVUserInfoModel> user)
{
    {
        std::lock_guard guard(m_identityLock);
        m_userInfo = std::move(user);
    }
    // Emitted after the lock is released, so a directly connected slot can itself call userInfo()
    // or openID().
    emit userInfoChanged();
}

// Without a session id from sign-in, the client id is taken and held in its place.
QString QVApp::sessionID()
{
    if (m_sessionID.isEmpty())
        m_sessionID = clientID();
    return m_sessionID;
}

QString QVApp::userRole() const
{
    return m_userRole.isEmpty() ? u"2"_s : m_userRole;
}

// The Base64 form of the hardware UUID, or of wj_UUID() when the report has none. The once flag
// keeps that fallback the same for the life of the object.
QString QVApp::clientID()
{
    std::call_once(m_clientIDOnce, [this] {
        QString uuid = deviceInfo().value(u"Hardware UUID"_s);
        if (WJ::wj_isEmpty(uuid))
            uuid = WJ::wj_UUID();
        m_clientID = WJ::wj_base64EncodedString(uuid).value_or(QString());
    });
    return m_clientID;
}

QString QVApp::appID()
{
    return QVConfig::current()->appID();
}

qint64 QVApp::createTime()
{
    return QDateTime::currentMSecsSinceEpoch();
}

void QVApp::takeChannelAuthorisation(const QJsonObject &data)
{
    setUserToken(data.value(u"userToken"_s).toString());
    setAliyunToken(data.value(u"aliyunToken"_s).toString());
    setYyToken(data.value(u"yyToken"_s).toString());
    const QJsonObject channel = data.value(u"channel"_s).toObject();
    const QJsonObject channelAuth = channel.value(u"channelAuth"_s).toObject();
    // Without channelAuth the app id already held stays. toVariant() accepts the id as a number or
    // a string, so 123 and "123" both give "123".
    if (!channelAuth.isEmpty())
        setYyAppID(channelAuth.value(u"appID"_s).toVariant().toString());
    setInitialChannelInfo(QVChannelModel::fromJson(channel));
    // handleLoginAuthJSON() leaves the identity fields alone when m_networkStartupParameters is
    // empty.
    setNetworkStartupParameters(QString());
}

// Text that is not a JSON object parses to an empty one, so the fields read from it all become
// empty; sessionID() then gives the client id and userRole() gives "2".
void QVApp::handleLoginAuthJSON()
{
    if (!WJ::wj_isEmpty(m_networkStartupParameters)) {
        const QJsonObject p = QJsonDocument::fromJson(m_networkStartupParameters.toUtf8()).object();
        const auto field = [&p](QLatin1StringView key) {
            return QVModelJson::text(p.value(key)).value_or(QString());
        };
        {
            std::lock_guard guard(m_identityLock);
            m_openID = field("openID"_L1);
            m_channelID = field("channelID"_L1);
        }
        m_sessionID = field("sessionID"_L1);
        m_token = field("token"_L1);
        m_userRole = field("userRole"_L1);
        // Role "5" is carried on as "1", and m_tempuserRole remembers that it came in as "5".
        if (m_userRole == u"5"_s) {
            m_userRole = u"1"_s;
            m_tempuserRole = u"5"_s;
        }
    }
    // Works out the client id now, including the hardware report it needs, so later callers find
    // it ready.
    clientID();
}

// Fixed at build time. This name and the bundle id are part of the settings, cache and recording
// locations, so changing either makes the app look in different places.
QString QVApp::appBundleName()
{
    return QStringLiteral(CORVALO_BUNDLE_NAME);
}

QString QVApp::appBundleID()
{
    return QStringLiteral(CORVALO_BUNDLE_ID);
}

QString QVApp::appVersion()
{
    return QStringLiteral(CORVALO_VERSION);
}

QString QVApp::appBuildVersion()
{
    return QStringLiteral(CORVALO_BUILD_VERSION);
}

// ---- Classroom, courseware ----

const QStringList &QVApp::gifList()
{
    static const QStringList names{
        u"+1"_s,    u"666"_s,    u"angry"_s,   u"applause"_s, u"beg"_s,  u"blow"_s,     u"comfort"_s,
        u"dizzy"_s, u"glass"_s,  u"hi"_s,      u"idea"_s,     u"itch"_s, u"kiss"_s,     u"kiss2"_s,
        u"laugh"_s, u"love"_s,   u"lovely"_s,  u"lovely2"_s,  u"play"_s, u"pressure"_s, u"reward"_s,
        u"roll"_s,  u"search"_s, u"squeeze"_s, u"thanks"_s,
    };
    return names;
}

// Rows are kept unique; a row already listed is ignored.
void QVApp::addUploadingRow(qint64 row)
{
    if (!m_uploadingRows.contains(row))
        m_uploadingRows << row;
}

// Sums over all courseware: one with 3 pages and one with 5 give 8.
qint64 QVApp::pageCount() const
{
    qint64 count = 0;
    for (const QVariantList &pages : m_coursewares)
        count += pages.size();
    return count;
}

// ---- Windows and the end ----

QVSnip::SnipManager *QVApp::snipManager()
{
    if (!m_snipManager)
        m_snipManager = QVSnip::SnipManager::sharedInstance();
    return m_snipManager;
}

// Makes a new window on each call, unlike classWC() and timetableWC(), which reuse the one they
// hold. Without a factory the result is null.
QWidget *QVApp::loginWC()
{
    m_loginWC = m_windowFactory ? m_windowFactory->instantiateInitialController(u"Login"_s) : nullptr;
    return m_loginWC;
}

// A null result is not final: the factory is asked again on the next call.
QWidget *QVApp::classWC()
{
    if (!m_classWC && m_windowFactory)
        m_classWC = m_windowFactory->instantiateInitialController(u"Classroom"_s);
    return m_classWC;
}

QWidget *QVApp::timetableWC()
{
    if (!m_timetableWC && m_windowFactory)
        m_timetableWC = m_windowFactory->instantiateInitialController(u"Timetable"_s);
    return m_timetableWC;
}

void QVApp::setTerminateType(qint64 reason)
{
    // Set before the quit is queued, so code that runs during shutdown can already read the
    // reason.
    m_terminateType = reason;
    // Queued, so this can be called from any thread and the current handler finishes before the
    // application quits.
    QMetaObject::invokeMethod(
        this, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
}
