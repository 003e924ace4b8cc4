// One member of a classroom, shared between QVApp's member lists.
#pragma once

#include <QJsonObject>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

// Any thread. The text fields are filled by fromJson before the member is shared and only read
// afterwards; the states and the ranking change while the member is listed (presence arrives on
// the messaging link's thread), so they are atomics.
struct QVChannelUserModel
{
    QString avatar;
    std::atomic<qint64> banState{0}; // 1: microphone banned
    QString banStateLabel;
    std::atomic<qint64> banWebcamState{0}; // 1: camera banned
    QString banWebcamStateLabel;
    qint64 channelID = 0;
    QString clientID;
    qint64 deviceType = 0;
    QString deviceTypeLabel;
    std::atomic<qint64> handupState{0}; // 1: hand raised
    QString handupStateLabel;
    QString handupTime;
    std::atomic<qint64> micState{0}; // 1 open, 2 closed
    QString micStateLabel;
    std::atomic<qint64> camState{0}; // 1 on, 2 off
    QString camStateLabel;
    QString openID;
    std::atomic<qint64> state{0};
    QString stateLabel;
    std::atomic<qint64> upMicState{0};
    QString upMicStateLabel;
    QString userName;
    QString userRole; // "1" teacher, "2" student, "3" trial student, "4" auditor
    QString userRoleLabel;
    std::atomic<quint64> ranking{0};     // 1-based place in the hand-up list, kept by QVApp
    std::atomic<qint64> bigCameState{0}; // 1: this member's video is the enlarged one

    QVChannelUserModel() = default;
    QVChannelUserModel(const QVChannelUserModel &) = delete;
    QVChannelUserModel &operator=(const QVChannelUserModel &) = delete;

    // The display name; a blank one is replaced by userName for good, and when both are blank
    // "未知昵称" is returned (and not stored).
    QString realName() const;
    void setRealName(const QString &name);

    bool isTeacher() const { return userRole.trimmed().toLongLong() == 1; }

    // The states set by number: 0 banState, 1 banWebcamState, 2 handupState, 3 micState,
    // 4 camState, 5 state, 6 upMicState. Any other number changes nothing and gives false.
    bool setStateByIndex(int index, qint64 value);

    static std::shared_ptr<QVChannelUserModel> fromJson(const QJsonObject &json);

private:
    mutable std::mutex m_nameLock;
    mutable QString m_realName;
};
