/*
 * Joins and leaves a classroom's audio and video room through one of two media kits, ThunderEngine
 * or CloudRtcEngine, chosen by m_isYY. Each engine is made at first use by its getter and kept
 * until leaveChannelAndDestroy() or the destructor. Joining applies the saved devices and the
 * video resolution first, and the result reaches the listeners as joinChannelComplete, for
 * ThunderEngine's success through a callback of its own. m_userId is set from the kits' callbacks
 * and is guarded by a lock.
 */
#include "Corvalo/QVAppManager/AVManager/AVManager.h"

#include <atomic>

#include "Corvalo/QVAppManager/QVApp/QVApp.h"

#include "Foundation/NSString/NSString+WJCommon.h"
#include "QVLog.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>

// The second kit's engine mode and ear-back, written as its extras text.
static const char kCloudEngineExtras[] =
    R"({"user_specified_engine_mode": "ENGINE_EDUCATION_MODE","user_specified_earback": "TRUE"})";

namespace {
// Lets isShared() answer without making the instance, which a call to sharedAV() would do.
std::atomic<bool> sharedMade{false};
} // namespace

bool AVManager::isShared()
{
    return sharedMade.load(std::memory_order_relaxed);
}

AVManager &AVManager::sharedAV()
{
    // The lambda ties setMediaVolume() to the one-time initialisation. That call must not come
    // back to sharedAV(), as re-entering a static's initialisation is undefined behaviour.
    static AVManager &av = []() -> AVManager & {
        static AVManager made(QVApp::sharedApp());
        // From now on a changed saved volume reaches the kit at once.
        QVApp::sharedApp().setMediaVolume(&made.mediaVolume());
        return made;
    }();
    sharedMade.store(true, std::memory_order_relaxed);
    return av;
}

AVManager::AVManager(QVApp &app) : m_app(app), m_userDefaults(app.userDefaults()) {}

AVManager::~AVManager()
{
    if (m_thunderEngine)
        ThunderEngine::destroyEngine();
    if (m_engine)
        CloudRtcEngine::destroy();
}

QString AVManager::user_id() const
{
    std::lock_guard lock(m_userIdLock);
    return m_userId;
}

void AVManager::setUserID(const QString &uid)
{
    std::lock_guard lock(m_userIdLock);
    m_userId = uid;
}

void AVManager::onMain(std::function<void()> work)
{
    // Queued even when called on the object's own thread, so the work never runs inside the
    // caller, and it is dropped if this object is destroyed first.
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

bool AVManager::anyListener() const
{
    return multiDelegate()->respondsToSelector();
}

QString AVManager::logFolder() const
{
    return QFileInfo(m_app.logPath()).path();
}

ThunderEngine *AVManager::thunderEngine()
{
    // The app id is read only when the engine is made, so a changed yyAppID() takes effect after
    // the engine has been destroyed and made anew.
    if (!m_thunderEngine) {
        QVLogInfo("YY_RTC 版本：{}", ThunderEngine::getVersion());
        m_thunderEngine = ThunderEngine::createEngine(m_app.yyAppID(), 0, this);
        m_thunderEngine->setLogFilePath(logFolder());
        m_thunderEngine->setLogCallback(nullptr);
    }
    return m_thunderEngine;
}

CloudRtcEngine *AVManager::engine()
{
    if (!m_engine) {
        QVLogInfo("RTC 版本：{}", CloudRtcEngine::getSdkVersion());
        CloudRtcEngine::setLogDirPath(logFolder());
        CloudRtcEngine::uploadLog();
        m_engine = CloudRtcEngine::sharedInstance(this, QString::fromUtf8(kCloudEngineExtras));
        // These settings belong to the engine's creation and aren't repeated for each join; an
        // engine made after leaveChannelAndDestroy() gets them again.
        m_engine->setLogLevel(3);
        m_engine->setAutoPublish(false, true);
        m_engine->startIntelligentDenoise();
        m_engine->setChannelProfile(1);
    }
    return m_engine;
}

void AVManager::joinChannel()
{
    // The flag must keep its value until the room is left, since leaveChannel() and
    // leaveChannelAndDestroy() pick the kit by it again.
    if (m_isYY)
        joinThunder();
    else
        joinCloud();
}

void AVManager::joinThunder()
{
    QVLogInfo("YY_RTC：开始连接音视频服务");
    ThunderEngine *yy = thunderEngine();
    yy->setArea(0);
    yy->setMediaMode(1);
    yy->setRoomMode(0);
    yy->enableLoudspeaker(true);
    yy->setAudioConfig(4, 1, 1);
    setVideoResolution(unsigned(m_app.videoResolution()));
    // A blank id is not passed on, which leaves the choice of device to the kit.
    if (!WJ::wj_isEmpty(m_app.spakerDeviceID()))
        yy->setOutputtingDevice(m_app.spakerDeviceID());
    if (!WJ::wj_isEmpty(m_app.micDeviceID()))
        yy->setInputtingDevice(m_app.micDeviceID());
    if (!WJ::wj_isEmpty(m_app.cameraDeviceID()))
        yy->setVideoDeviceCapture(m_app.cameraDeviceID());
    // 0 doesn't mean joined yet; success is reported later through
    // thunderEngineOnJoinRoomSuccess().
    const int result = yy->joinRoom(m_app.yyToken(), m_app.channelID(), m_app.openID());
    if (result != 0) {
        QVLogError("YY_RTC：加入教室失败！，错误码：{}", result);
        // The room will never confirm: tell the classroom now, or it waits for ever.
        multiDelegate()->invoke(&AVManagerDelegate::joinChannelComplete, false);
    }
}

void AVManager::joinCloud()
{
    QVLogInfo("RTC：开始连接音视频服务");
    const auto channel = m_app.initialChannelInfo();
    const auto credentials = channel ? channel->channelAuth : nullptr;
    if (!credentials)
        return;

    CloudRtcAuthInfo auth;
    auth.userId = m_app.openID();
    auth.token = m_app.aliyunToken();
    auth.channel = credentials->channelID;
    auth.appId = credentials->appID;
    auth.nonce = credentials->nonce;
    auth.gslb = {credentials->gslb()};
    auth.timestamp = credentials->timestamp;
    // For the log line alone; the token is in it, hence maskSecrets().
    const QJsonObject described{{QStringLiteral("userId"), auth.userId},
                                {QStringLiteral("token"), auth.token},
                                {QStringLiteral("channel"), auth.channel},
                                {QStringLiteral("appId"), auth.appId},
                                {QStringLiteral("nonce"), auth.nonce},
                                {QStringLiteral("gslb"), QJsonArray::fromStringList(auth.gslb)},
                                {QStringLiteral("timestamp"), auth.timestamp}};
    QVLogInfo("_authInfo:{}", QVLog::maskSecrets(described));

    CloudRtcEngine *rtc = engine();
    if (!WJ::wj_isEmpty(m_app.spakerDeviceID()))
        rtc->setPlayoutDevice(m_app.spakerDeviceID());
    if (!WJ::wj_isEmpty(m_app.micDeviceID()))
        rtc->setRecordingDevice(m_app.micDeviceID());
    if (!WJ::wj_isEmpty(m_app.cameraDeviceID()))
        rtc->setCurrentCamera(m_app.cameraDeviceID());
    setVideoResolution(unsigned(m_app.videoResolution()));
    rtc->setClientRole(CloudRtcRoleLive);

    const auto user = m_app.userInfo();
    // A copy for the callback, which may run after auth has gone out of scope.
    const QString userId = auth.userId;
    // Runs on the kit's thread; the facade outlives the engine (see the destructor).
    rtc->joinChannel(auth, user ? user->realName() : QString(), [this, rtc, userId](int code) {
        if (code != 0) {
            multiDelegate()->invoke(&AVManagerDelegate::joinChannelComplete, false);
            QVLogError("RTC：加入教室失败！，错误码：{}", code);
            return;
        }
        // Set before the listeners are told, so that one asking for user_id() in
        // joinChannelComplete gets the new id.
        setUserID(userId);
        multiDelegate()->invoke(&AVManagerDelegate::joinChannelComplete, true);
        QVLogInfo("RTC：加入教室成功");
        rtc->setBeautyEffect(true, 0.1, 0.8);
        QVLogInfo("美白：{}%", 10);
        QVLogInfo("磨皮：{}%", 80);
    });
}

void AVManager::thunderEngineOnJoinRoomSuccess(ThunderEngine *, const QString &room, const QString &uid,
                                               int elapsed)
{
    QVLogInfo("YY_RTC：加入教室成功 room:{} uid:{} elapsed:{}", room, uid, elapsed);
    setUserID(uid);
    multiDelegate()->invoke(&AVManagerDelegate::joinChannelComplete, true);
}

void AVManager::leaveChannel()
{
    if (m_isYY) {
        // Tests the pointer and doesn't call the getter, which would make an engine just to leave.
        // The engine stays for the next join.
        if (m_thunderEngine)
            m_thunderEngine->leaveRoom();
    } else if (m_engine) {
        m_engine->leaveChannel();
    }
}

void AVManager::leaveChannelAndDestroy()
{
    const bool yy = m_isYY;
    if (yy ? !m_thunderEngine : !m_engine)
        return;
    QElapsedTimer clock;
    clock.start();
    if (yy) {
        m_thunderEngine->leaveRoom();
        ThunderEngine::destroyEngine();
        // Makes the next thunderEngine() call build a new engine and keeps the destructor from
        // destroying this one twice.
        m_thunderEngine = nullptr;
    } else {
        m_engine->leaveChannel();
        CloudRtcEngine::destroy();
        m_engine = nullptr;
    }
    // A measure for whoever debugs the media kits, not a line for the console.
    QVLogDebug("<< 代码耗时 >>: {:.3f}", clock.nsecsElapsed() / 1e9);
    QVLogWarn("AV  连接断开");
}

void AVManager::MediaVolume::setRecordingVolume(qint64 volume)
{
    // Clamped before the narrowing to int: 5000000000 gives 100 and -5 gives 0, where casting
    // first would change the large value.
    m_av.setRecordingVolume(int(std::clamp<qint64>(volume, 0, 100)));
}

void AVManager::MediaVolume::setPlayoutVolume(qint64 volume)
{
    m_av.setPlayoutVolume(int(std::clamp<qint64>(volume, 0, 100)));
}
