// The outgoing classroom messages of the messaging link: chat, classroom commands and quizzes.
#include "Corvalo/Models/QVModelJson.h"
#include "Corvalo/QVAppManager/IMManager/IMManager.h"
#include "Corvalo/QVAppManager/IMManager/QVWireNumbers.h"
#include "Corvalo/QVAppManager/QVSocketLink/QVLinkMessages.h"
#include "Foundation/NSDictionary/NSDictionary+WJCommon.h"
#include "Foundation/NSString/NSString+WJCommon.h"

#include <QVariantList>

using namespace Qt::StringLiterals;

namespace {
// Converts one level only and does not descend into nested maps, so sendMessage converts the
// content separately. QJsonObject does not keep the order of the map, which is harmless for a
// message that is only parsed locally.
QJsonObject toJsonObject(const WJ::OrderedMap &map)
{
    QJsonObject json;
    for (const auto &[key, value] : map)
        json.insert(key, QJsonValue::fromVariant(value));
    return json;
}
} // namespace

// An image passes through here twice: with uploaded false it goes only to the delegates, and with
// true it goes out over the link. For other types the flag has no effect, so a text with uploaded
// false is still sent.
void IMManager::sendMessage(const QString &message, qint64 msgType, bool uploaded)
{
    const QVLinkProfile me = profile();
    if (msgType != QVWire::ImageMsg || uploaded) {
        sendData(QVLinkMessages::chatWithContentText(me, message, msgType), QVWire::Chat);
        return;
    }
    // An image still uploading is shown at once and sent again once it is stored.
    QJsonObject local = toJsonObject(QVLinkMessages::chat(me, msgType));
    // The content is inserted as a real JSON object, and the result goes through the same kind of
    // parsing as any JSON message model.
    local.insert("content"_L1, toJsonObject(QVLinkMessages::chatContent(me, message)));
    multiDelegate()->invoke(&IMManagerDelegate::universalMessageModel, QVMessageModel::fromJson(local));
}

// Builds a command from the sender's profile and adds only those optional parts that have a value.
void IMManager::sendClassroomCMD(qint64 notifyType, const QString &target, const QString &to,
                                 const QJsonObject &extras)
{
    const QVLinkProfile me = profile();
    WJ::OrderedMap command{{u"cmd"_s, QVWire::ClassroomCommand},
                           {u"from"_s, me.openID},
                           {u"createTime"_s, WJ::wj_timeStamp()},
                           {u"group_id"_s, me.channelID},
                           {u"notifyType"_s, notifyType}};
    // An empty target, to or extras leaves its key out entirely instead of sending an empty value.
    if (!WJ::wj_isEmpty(target))
        command.insert(u"target"_s, target);
    if (!WJ::wj_isEmpty(to))
        command.insert(u"to"_s, to);
    if (!extras.isEmpty())
        command.insert(u"extras"_s, QVariant::fromValue(extras));
    sendData(command, QVWire::ClassroomCommand);
}

// The notifyType decides the form of extras: an answer carries option ids, a publication carries
// the whole question, and any other type carries just the questionID.
void IMManager::sendTestPaperWithModel(const TestPaperModel &model, qint64 notifyType)
{
    const QVLinkProfile me = profile();
    WJ::OrderedMap extras{{u"questionID"_s, model.questionID}};
    if (notifyType == QVWire::QuizAnswer) {
        QVariantList optionIDs;
        // Nothing is filtered here: options A and B become [{optionID: A}, {optionID: B}], so the
        // model's options are exactly what is sent as the answer.
        for (const Option &option : model.options)
            optionIDs.append(QVariant::fromValue(WJ::OrderedMap{{u"optionID"_s, option.optionID}}));
        extras.insert(u"optionIDs"_s, optionIDs);
    } else if (notifyType == QVWire::QuizPublish) {
        extras.insert(u"title"_s, model.title);
        extras.insert(u"template"_s, model.questionTemplate);
        QVariantList options;
        for (const Option &option : model.options)
            options.append(QVariant::fromValue(WJ::OrderedMap{{u"optionDes"_s, option.optionDes},
                                                              {u"optionID"_s, option.optionID},
                                                              {u"optionIndex"_s, option.optionIndex}}));
        extras.insert(u"options"_s, options);
    }
    // The channel key is spelled groupId here but group_id in sendClassroomCMD, so the two maps
    // are not interchangeable.
    WJ::OrderedMap quiz{{u"cmd"_s, QVWire::TestPaper},
                        {u"from"_s, me.openID},
                        {u"groupId"_s, me.channelID},
                        {u"notifyType"_s, notifyType}};
    // Only an answer is addressed to one person, the teacher; other quiz messages carry no
    // recipient.
    if (notifyType == QVWire::QuizAnswer)
        quiz.insert(u"to"_s, me.teacherOpenID);
    // The map is copied into the variant, so extras must be complete by now; later changes to it
    // would not be sent.
    quiz.insert(u"extras"_s, QVariant::fromValue(extras));
    sendData(quiz, QVWire::TestPaper);
}
