/*
 * Builds the maps for chat messages from a sender's profile in two layers: an envelope, and a
 * content map that is turned into JSON text and put into the envelope as a string.
 */
#include "Corvalo/QVAppManager/QVSocketLink/QVLinkMessages.h"

#include "Foundation/NSDictionary/NSDictionary+WJCommon.h"
#include "Foundation/NSString/NSString+WJCommon.h"

using namespace Qt::StringLiterals;

namespace QVLinkMessages {

WJ::OrderedMap chatContent(const QVLinkProfile &sender, const QString &body)
{
    return {{u"body"_s, body}, {u"name"_s, sender.realName}, {u"userRole"_s, sender.userRole}};
}

WJ::OrderedMap chat(const QVLinkProfile &sender, qint64 msgType)
{
    return {
        {u"cmd"_s, QVWire::Chat},          {u"from"_s, sender.openID}, {u"createTime"_s, WJ::wj_timeStamp()},
        {u"group_id"_s, sender.channelID}, {u"msgType"_s, msgType},    {u"chatType"_s, QVWire::kGroupChat}};
}

WJ::OrderedMap chatWithContentText(const QVLinkProfile &sender, const QString &body, qint64 msgType)
{
    WJ::OrderedMap message = chat(sender, msgType);
    // The receiver has to parse this string a second time; if the content cannot be turned into
    // JSON, it is an empty string.
    message.insert(u"content"_s, WJ::wj_jsonString(chatContent(sender, body)).value_or(QString()));
    return message;
}

} // namespace QVLinkMessages
