/*
 * Packs the list type and the member's name into JSON; member must not be null.
 */
#include "QVUpMic.h"

#include "Corvalo/Models/QVChannelUserModel.h"

using namespace Qt::StringLiterals;

QJsonObject QVUpMicExtras(qint64 listType, const QVMember &member)
{
    return {{u"type"_s, listType == 2 ? 1 : 0}, {u"targetName"_s, member->realName()}};
}
