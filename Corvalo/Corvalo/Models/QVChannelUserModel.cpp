/*
 * Builds a classroom member from JSON and gives threads access to the parts that change later. The
 * display name is guarded by a mutex because even reading it may write the fallback, while the
 * numeric states are atomics and need no lock. fromJson must finish before the member is shared,
 * since it writes the plain text fields and the name without locking.
 */
#include "Corvalo/Models/QVChannelUserModel.h"

#include "Foundation/NSString/NSString+WJCommon.h"

#include "Corvalo/Models/QVModelJson.h"

using namespace Qt::StringLiterals;
using QVModelJson::read;

QString QVChannelUserModel::realName() const
{
    std::lock_guard guard(m_nameLock);
    // A blank name takes userName for good, so the lock must cover the test, the assignment and
    // the copy that is returned.
    if (WJ::wj_isEmpty(m_realName))
        m_realName = userName;
    return WJ::wj_isEmpty(m_realName) ? u"未知昵称"_s : m_realName;
}

void QVChannelUserModel::setRealName(const QString &name)
{
    std::lock_guard guard(m_nameLock);
    m_realName = name;
}

bool QVChannelUserModel::setStateByIndex(int index, qint64 value)
{
    // The order here is the numbering callers use, so a new field belongs at the end. Index 6 sets
    // upMicState, and 7 is refused. The matching label texts are not updated.
    std::atomic<qint64> *const fields[] = {&banState, &banWebcamState, &handupState, &micState,
                                           &camState, &state,          &upMicState};
    if (index < 0 || index >= int(std::size(fields)))
        return false;
    *fields[index] = value;
    return true;
}

std::shared_ptr<QVChannelUserModel> QVChannelUserModel::fromJson(const QJsonObject &json)
{
    // Created in place and returned by pointer, because the type cannot be copied.
    auto m = std::make_shared<QVChannelUserModel>();
    read(json, "avatar"_L1, m->avatar);
    read(json, "banState"_L1, m->banState);
    read(json, "banStateLabel"_L1, m->banStateLabel);
    read(json, "banWebcamState"_L1, m->banWebcamState);
    read(json, "banWebcamStateLabel"_L1, m->banWebcamStateLabel);
    read(json, "channelID"_L1, m->channelID);
    read(json, "clientID"_L1, m->clientID);
    read(json, "deviceType"_L1, m->deviceType);
    read(json, "deviceTypeLabel"_L1, m->deviceTypeLabel);
    read(json, "handupState"_L1, m->handupState);
    read(json, "handupStateLabel"_L1, m->handupStateLabel);
    read(json, "handupTime"_L1, m->handupTime);
    read(json, "micState"_L1, m->micState);
    read(json, "micStateLabel"_L1, m->micStateLabel);
    read(json, "camState"_L1, m->camState);
    read(json, "camStateLabel"_L1, m->camStateLabel);
    read(json, "openID"_L1, m->openID);
    read(json, "realName"_L1, m->m_realName);
    read(json, "state"_L1, m->state);
    read(json, "stateLabel"_L1, m->stateLabel);
    read(json, "upMicState"_L1, m->upMicState);
    read(json, "upMicStateLabel"_L1, m->upMicStateLabel);
    read(json, "userName"_L1, m->userName);
    read(json, "userRole"_L1, m->userRole);
    read(json, "userRoleLabel"_L1, m->userRoleLabel);
    // A negative ranking is ignored, leaving the initial 0.
    read(json, "ranking"_L1, m->ranking);
    read(json, "bigCameState"_L1, m->bigCameState);
    return m;
}
