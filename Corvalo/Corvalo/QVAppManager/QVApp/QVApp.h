// The process-wide state of the client: session, classroom lists and speaking state, courseware
// on show, devices and settings, paths and caches, windows and the termination reason.
#pragma once

#include "Corvalo/Models/QVChannelModel.h"
#include "Corvalo/Models/QVMessageModel.h"
#include "Corvalo/Models/QVUserInfoModel.h"
#include "Corvalo/QVAppManager/QVApp/QVAppServices.h"
#include "Corvalo/QVAppManager/QVApp/QVMemberList.h"
#include "Corvalo/QVAppManager/WJLock/WJLock.h"
#include "Platform/MachineProfile/MachineProfile.h"

#include <QDateTime>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace QVSnip {
class SnipManager;
}

class QVApp : public QObject
{
    Q_OBJECT

public:
    // Where the state lives on this machine; tests give temporary folders and fixtures.
    struct Setup
    {
        QString cachesRoot;   // the user's caches folder
        QString moviesRoot;   // the user's Movies folder
        QString settingsFile; // an INI file for the user defaults; empty: the user's native store
        // The school's configuration tool writes the service environment here (root-owned).
        QString environmentFile = QStringLiteral("/etc/corvalo/Server_%1").arg(1);
        std::shared_ptr<MachineProfile> machine;

        static Setup standard();
    };

    // Any thread. The one instance of the application, made on first use and never released;
    // its session timer runs on the main thread.
    static QVApp &sharedApp();

    // Tests make their own; the application uses sharedApp().
    explicit QVApp(Setup setup);
    ~QVApp() override;
    QVApp(const QVApp &) = delete;
    QVApp &operator=(const QVApp &) = delete;

    // Main thread. The pieces QVApp calls out to; they outlive it or are reset to nullptr.
    void setWindowFactory(QVWindowFactory *factory) { m_windowFactory = factory; }
    void setMediaVolume(QVMediaVolume *media) { m_mediaVolume = media; }
    void setSessionKeeper(QVSessionKeeper *keeper) { m_sessionKeeper = keeper; }

    // ---- Identity and session ----
    // Any thread. The signed-in user's open id: the launch parameters' one, else userInfo's; empty
    // text when there is none. Reading it after a logout clears isLogout.
    QString openID();
    // Any thread. A logout drops the open id of the launch parameters at once.
    bool isLogout() const;
    void setIsLogout(bool loggedOut);
    // Any thread. Setting it emits userInfoChanged from the setting thread.
    std::shared_ptr<QVUserInfoModel> userInfo() const;
    void setUserInfo(std::shared_ptr<QVUserInfoModel> user);

    // Any thread. The classroom the launch parameters name.
    QString channelID() const;

    // Main thread from here on, unless a group says otherwise.
    // The launch parameters' session id; unset, a copy of the client id is stored on first read.
    QString sessionID();
    QString token() const { return m_token; }
    // "1" teacher, "2" student (when unset), "3" trial, "4" auditor.
    QString userRole() const;
    void setUserRole(const QString &role) { m_userRole = role; }
    QString tempuserRole() const { return m_tempuserRole; }
    void setTempuserRole(const QString &role) { m_tempuserRole = role; }
    // Any thread. Base64 of the hardware UUID, or of a random UUID when the machine names none;
    // made once.
    QString clientID();
    QString deviceType() const { return QStringLiteral("1"); }
    // The application identifier sent as appId with signed requests (configuration).
    static QString appID();
    bool noStore() const { return false; }
    // Milliseconds since 1970, now.
    static qint64 createTime();

    QString networkStartupParameters() const { return m_networkStartupParameters; }
    void setNetworkStartupParameters(const QString &json) { m_networkStartupParameters = json; }
    // Copies the launch parameters into openID, channelID, sessionID, token and userRole (a key
    // that is missing clears its field); role "5" becomes "1" with tempuserRole "5".
    void handleLoginAuthJSON();
    // Stores what the channel authorisation answered (its objData): the three tokens, the media
    // app id and the channel as entered; the launch parameters have done their part.
    void takeChannelAuthorisation(const QJsonObject &data);

    QString userToken() const { return m_userToken; }
    void setUserToken(const QString &token) { m_userToken = token; }
    QString aliyunToken() const { return m_aliyunToken; }
    void setAliyunToken(const QString &token) { m_aliyunToken = token; }
    QString yyAppID() const { return m_yyAppID; }
    void setYyAppID(const QString &id) { m_yyAppID = id; }
    QString yyToken() const { return m_yyToken; }
    void setYyToken(const QString &token) { m_yyToken = token; }
    std::shared_ptr<QVChannelModel> initialChannelInfo() const { return m_initialChannelInfo; }
    void setInitialChannelInfo(std::shared_ptr<QVChannelModel> channel)
    {
        m_initialChannelInfo = std::move(channel);
    }
    std::shared_ptr<QVChannelModel> channelInfo() const { return m_channelInfo; }
    void setChannelInfo(std::shared_ptr<QVChannelModel> channel) { m_channelInfo = std::move(channel); }

    QString acctount() const { return m_acctount; }
    void setAcctount(const QString &account) { m_acctount = account; }
    QString password() const { return m_password; }
    void setPassword(const QString &password) { m_password = password; }
    QString phoneNum() const { return m_phoneNum; }
    void setPhoneNum(const QString &phone) { m_phoneNum = phone; }
    QString logPath() const { return m_logPath; }
    void setLogPath(const QString &path) { m_logPath = path; }

    // Any thread.
    static QString appBundleName();
    static QString appBundleID();
    static QString appVersion();
    static QString appBuildVersion();

    // ---- Classroom member lists and speaking state (any thread) ----
    QVMemberList &liveUsers() { return m_liveUsers; }
    QVMemberList &handupUsers() { return m_handupUsers; }
    QVMemberList &speakUsers() { return m_speakUsers; }
    WJLocking &cpuUsageLock() { return *m_cpuUsageLock; }

    // Add or replace in place (same open id). Teachers stand ahead of the others; the hand-up
    // list renumbers every ranking and copies the user's own into serialNumber. Nothing happens
    // for a null member or a blank open id.
    void addLiveUsersWithModel(const QVMember &member);
    void addHandupUsersWithModel(const QVMember &member);
    void addSpeakUsersWithModel(const QVMember &member);
    // Remove the first member with the open id (the hand-up list renumbers).
    void removeLiveUsersWithOpenID(const QString &openID);
    void removeHandupUsersWithOpenID(const QString &openID);
    void removeSpeakUsersWithOpenID(const QString &openID);
    // Remove that very member; the hand-up list removes by the member's open id and renumbers.
    void removeLiveUsersWithModel(const QVMember &member);
    void removeHandupUsersWithModel(const QVMember &member);
    void removeSpeakUsersWithModel(const QVMember &member);
    // Under that list's lock, the first member with the open id or nullptr. The caller reads and
    // changes the member outside the lock.
    QVMember getUserWithOpenID(const QString &openID, const QVMemberList &users) const;
    // micState of that online member; 1 when it is not online.
    qint64 getUserMICWithOpenID(const QString &openID) const;
    // Sets one state (numbers as in QVChannelUserModel::setStateByIndex) of the member in the
    // online, then the hand-up, then the speaking list, one lock at a time.
    void changeSpeakType(int index, const QString &openID, qint64 value);
    void changeUserType(int index, const QVMember &member, qint64 value);

    // The user's speaking state: -1 restarting, 1 may raise a hand, 2 hand-raising forbidden,
    // 3 hand raised, 4 on the microphone, 5 on it with the microphone closed, 6 microphone banned.
    // 0 is derived afresh from channelInfo on the next read (main thread) and stored.
    qint64 speakType();
    void setSpeakType(qint64 type) { m_speakType = type; }
    // The user's place in the hand-up queue; a value below 1 reads as 1.
    qint64 serialNumber() const;
    void setSerialNumber(qint64 number) { m_serialNumber = number; }

    // ---- Classroom, main thread ----
    QList<std::shared_ptr<QVMessageModel>> &messageList() { return m_messageList; }
    // The chat rows whose image upload is under way: an ordered set.
    const QList<qint64> &uploadingRows() const { return m_uploadingRows; }
    void addUploadingRow(qint64 row);
    void removeUploadingRow(qint64 row) { m_uploadingRows.removeAll(row); }
    // The 25 emoji-animation names of the emoji picker, in the picker's order.
    static const QStringList &gifList();
    qint64 listType() const { return m_listType; }
    void setListType(qint64 type) { m_listType = type; }
    bool isOpened() const { return m_isOpened; }
    void setIsOpened(bool opened) { m_isOpened = opened; }
    bool isAbnormal() const { return m_isAbnormal; }
    void setIsAbnormal(bool abnormal) { m_isAbnormal = abnormal; }
    bool isMICMute() const { return m_isMICMute; }
    void setIsMICMute(bool mute) { m_isMICMute = mute; }
    QDateTime CPUThan80TimeDate() const { return m_CPUThan80TimeDate; }
    void setCPUThan80TimeDate(const QDateTime &date) { m_CPUThan80TimeDate = date; }
    QDateTime LAGThan200MSDate() const { return m_LAGThan200MSDate; }
    void setLAGThan200MSDate(const QDateTime &date) { m_LAGThan200MSDate = date; }
    QString broadcastStreamUrl() const { return m_broadcastStreamUrl; }
    void setBroadcastStreamUrl(const QString &url) { m_broadcastStreamUrl = url; }
    // Replaces the built timetable address when set; nothing sets it.
    QString timetableURL() const { return m_timetableURL; }
    // Stores that nothing sets or reads yet.
    QString pushStreamUrl() const { return m_pushStreamUrl; }
    void setPushStreamUrl(const QString &url) { m_pushStreamUrl = url; }
    QString streamingUrl() const { return m_streamingUrl; }
    void setStreamingUrl(const QString &url) { m_streamingUrl = url; }
    bool isFullScreen() const { return m_isFullScreen; }
    void setIsFullScreen(bool fullScreen) { m_isFullScreen = fullScreen; }

    // ---- Courseware, main thread ----
    qint64 resourceType() const { return m_resourceType; }
    void setResourceType(qint64 type) { m_resourceType = type; }
    // The courseware file ids downloaded and unzipped in this run; the cache clean-up keeps them.
    QStringList &zips() { return m_zips; }
    QVariantList &addedDatas() { return m_addedDatas; }
    QList<QVariantList> &coursewares() { return m_coursewares; }
    qint64 pageCount() const;
    qint64 pptType() const { return m_pptType; }
    void setPptType(qint64 type) { m_pptType = type; }
    QString coursewareID() const { return m_coursewareID; }
    void setCoursewareID(const QString &id) { m_coursewareID = id; }
    QString coursewareResurl() const { return m_coursewareResurl; }
    void setCoursewareResurl(const QString &url) { m_coursewareResurl = url; }
    QString coursewareURL() const { return m_coursewareURL; }
    void setCoursewareURL(const QString &url) { m_coursewareURL = url; }
    qint64 coursewareIndex() const { return m_coursewareIndex; }
    void setCoursewareIndex(qint64 index) { m_coursewareIndex = index; }
    // Stores that nothing reads yet.
    qint64 showCoursewareRow() const { return m_showCoursewareRow; }
    void setShowCoursewareRow(qint64 row) { m_showCoursewareRow = row; }
    QString pptID() const { return m_pptID; }
    void setPptID(const QString &id) { m_pptID = id; }
    QString pptURL() const { return m_pptURL; }
    void setPptURL(const QString &url) { m_pptURL = url; }

    // ---- Environment ----
    // Any thread. "Formal", or "Test" when the configuration tool's environment file, decrypted in
    // its two passes, contains "Test"; decided on first read and fixed for the process. Any
    // failure, and a sandboxed run, gives "Formal".
    QString server();
    // The client runs inside a Flatpak sandbox: its caches folder lies in the sandbox's own.
    bool isSandboxedAPP();
    // The first-pass key for this machine: the base text with the groups of the hardware UUID
    // inserted after an offset taken from its last two non-zero digits.
    QString ps(const QString &base);

    // ---- Paths, caches and recordings, main thread ----
    // The user's caches folder + the bundle identifier; fixed on first read.
    QString cachesPath();
    // Movies/<bundle name>/<open id>, created when missing; computed from the current open id on
    // every read, and empty (nothing created) while there is no usable open id.
    QString allLocalRecordVideoPath();
    // Movies/<bundle name>/<open id>/<channel id>/<class id>, created when missing; empty unless
    // every id is one plain path component.
    QString recordPath();
    // Bytes of the entries in the caches folder that deleteCaches() would remove, with the
    // contents of folders; symbolic links count as themselves and are never followed.
    quint64 getCachesSize();
    // Removes every entry of the caches folder except names containing "Cache", ".plist" files and
    // the courseware of this run (zips). A symbolic link is removed, never what it points to.
    void deleteCaches();
    // Removes allLocalRecordVideoPath() with its contents; nothing while it is empty.
    void deleteLocalRecordVideo();
    // True for a name that stays one folder below its parent: not blank, not "." or "..", no "/".
    static bool isPlainPathComponent(const QString &name);

    // ---- Settings in the user defaults, main thread ----
    // The store that every part of the client keeps its settings in.
    QSettings &userDefaults() { return *m_defaults; }
    // "SpakerDeviceID", "MicDeviceID", "CameraDeviceID": empty text when none is saved; a blank
    // id removes the key.
    QString spakerDeviceID();
    void setSpakerDeviceID(const QString &id);
    QString micDeviceID();
    void setMicDeviceID(const QString &id);
    QString cameraDeviceID();
    void setCameraDeviceID(const QString &id);
    // "VideoResolution": 0 standard (also when missing), 1 high definition.
    quint64 videoResolution();
    void setVideoResolution(quint64 resolution);
    // "RecordingVolume" and "PlayoutVolume", 0 to 100, 25 when missing. A setter clamps the value,
    // saves it and applies it to the media.
    qint64 recordingVolume();
    void setRecordingVolume(qint64 volume);
    qint64 playoutVolume();
    void setPlayoutVolume(qint64 volume);
    // "Country": the server region, read on every read; 0 when missing.
    qint64 country();
    void setCountry(qint64 country);
    // "中国 🇨🇳（默认）" for 0 and any unknown region, then 日本, 韩国, 德国, 法国, 西班牙.
    static QString countryName(qint64 country);
    // "AutoOpenCamera", read on every read; off when missing.
    bool autoOpenCamera();
    void setAutoOpenCamera(bool open);
    // "LayingEggs": usage events are sent; read on every read, on when missing.
    bool isLayingEggs();

    // ---- Machine description ----
    // Any thread. The "Key: Value" lines of the machine's hardware report, made once.
    QMap<QString, QString> deviceInfo();
    // "System Version" of the report, else the operating system's own version text; made once.
    QString systemVersion();
    // "Model Identifier" of the report.
    QString deviceModel();
    // Stores that nothing sets or reads yet.
    QString systemLanguage() const { return m_systemLanguage; }
    void setSystemLanguage(const QString &language) { m_systemLanguage = language; }
    QVariantList systemFont() const { return m_systemFont; }
    void setSystemFont(const QVariantList &fonts) { m_systemFont = fonts; }
    QVariantMap systemFontDic() const { return m_systemFontDic; }
    void setSystemFontDic(const QVariantMap &fonts) { m_systemFontDic = fonts; }
    // Any thread. The average processor load, 0 to 1, since the previous call (since boot on the
    // first); a processor whose ticks did not move counts as idle.
    double cpuUsage();
    // Any thread. A QR code of the text's UTF-8 bytes, each module drawn as a block without
    // smoothing, scaled by the smaller of width / modules and height / modules; a null image for
    // an empty text or size.
    static QImage createQRImageForString(const QString &text, qreal width, qreal height);
    // The lines of a hardware report from the last to the first: a line with exactly one ":" and
    // a value that is not blank gives an entry, and of repeated keys the topmost wins.
    static QMap<QString, QString> parseDeviceInfo(const QString &report);

    // ---- Windows and the end, main thread ----
    // A new login window controller on every read (the one before is dropped).
    QWidget *loginWC();
    // Made on first read and kept; setClassWC(nullptr) drops the kept one.
    QWidget *classWC();
    void setClassWC(QWidget *controller) { m_classWC = controller; }
    QWidget *timetableWC();
    bool isGiveUP() const { return m_isGiveUP; }
    void setIsGiveUP(bool gaveUp) { m_isGiveUP = gaveUp; }
    // Check results: 2 passed, 3 failed (the camera also 1 skipped), anything else not tested.
    qint64 isTestSpaker() const { return m_isTestSpaker; }
    void setIsTestSpaker(qint64 result) { m_isTestSpaker = result; }
    qint64 isTestMIC() const { return m_isTestMIC; }
    void setIsTestMIC(qint64 result) { m_isTestMIC = result; }
    qint64 isTestCamera() const { return m_isTestCamera; }
    void setIsTestCamera(qint64 result) { m_isTestCamera = result; }
    qint64 terminateType() const { return m_terminateType; }
    // Stores the reason, then asks the application to quit from the main event loop. A reason
    // other than 0 skips the quit question.
    void setTerminateType(qint64 reason);
    const QTimer &timer() const { return m_timer; }
    // The screen-snip manager, held weakly and fetched again when it is gone.
    QVSnip::SnipManager *snipManager();

signals:
    // A new record of the signed-in user (name, avatar).
    void userInfoChanged();

private:
    void sessionTimerFired();
    void renumberHandupUsers(QList<QVMember> &users);

    Setup m_setup;
    QVWindowFactory *m_windowFactory = nullptr;
    QVMediaVolume *m_mediaVolume = nullptr;
    QVSessionKeeper *m_sessionKeeper = nullptr;
    QPointer<QVSnip::SnipManager> m_snipManager;

    // Guards the fields that the messaging thread reads through openID() and channelID().
    mutable std::mutex m_identityLock;
    QString m_openID, m_channelID;
    bool m_isLogout = false;
    std::shared_ptr<QVUserInfoModel> m_userInfo;

    QString heldDeviceID(QString &held, const QString &key);
    void saveDeviceID(QString &held, const QString &key, const QString &id);
    qint64 heldVolume(qint64 &held, const QString &key);

    QStringList removableCacheEntries();

    QString m_cachesPath;
    std::unique_ptr<QSettings> m_defaults;
    QString m_spakerDeviceID, m_micDeviceID, m_cameraDeviceID;
    quint64 m_videoResolution = 0;
    qint64 m_recordingVolume = 0, m_playoutVolume = 0;

    std::once_flag m_serverOnce;
    QString m_server;

    std::once_flag m_deviceInfoOnce;
    QMap<QString, QString> m_deviceInfo;
    std::once_flag m_systemVersionOnce;
    QString m_systemVersion;
    std::vector<MachineProfile::ProcessorTicks> m_previousTicks; // under m_cpuUsageLock

    std::once_flag m_clientIDOnce;
    QString m_clientID;

    QString m_sessionID, m_token, m_userRole, m_tempuserRole;
    QString m_networkStartupParameters;
    QString m_userToken, m_aliyunToken, m_yyAppID, m_yyToken;
    std::shared_ptr<QVChannelModel> m_initialChannelInfo, m_channelInfo;
    QString m_acctount, m_password, m_phoneNum, m_logPath;

    QVMemberList m_liveUsers, m_handupUsers, m_speakUsers;
    const std::unique_ptr<WJLock> m_cpuUsageLock = WJLockCreate();
    std::atomic<qint64> m_speakType{0};
    std::atomic<qint64> m_serialNumber{0};

    QList<std::shared_ptr<QVMessageModel>> m_messageList;
    QList<qint64> m_uploadingRows;
    qint64 m_listType = 0;
    bool m_isOpened = false;
    bool m_isAbnormal = false;
    bool m_isMICMute = true;
    QDateTime m_CPUThan80TimeDate, m_LAGThan200MSDate;
    QString m_broadcastStreamUrl, m_timetableURL, m_pushStreamUrl, m_streamingUrl;
    bool m_isFullScreen = false;

    qint64 m_resourceType = 0;
    QStringList m_zips;
    QVariantList m_addedDatas;
    QList<QVariantList> m_coursewares;
    qint64 m_pptType = 0;
    QString m_coursewareID, m_coursewareResurl, m_coursewareURL;
    qint64 m_coursewareIndex = 0;
    qint64 m_showCoursewareRow = 0;
    QString m_pptID, m_pptURL;
    QString m_systemLanguage;
    QVariantList m_systemFont;
    QVariantMap m_systemFontDic;

    QPointer<QWidget> m_loginWC, m_classWC, m_timetableWC;
    bool m_isGiveUP = false;
    qint64 m_isTestSpaker = 0, m_isTestMIC = 0, m_isTestCamera = 0;
    qint64 m_terminateType = 0;
    QTimer m_timer; // a child, so it moves to the main thread with the state
};
