/*
 * Fills a classroom and its nested media credentials from service JSON, and supplies fallback
 * values when they are first asked for. Parsing stores what arrived without applying fallbacks, so
 * key order does not matter. The getters then settle a missing value and store it, which is why
 * they are not const and why later changes to the source of the fallback have no effect.
 */
#include "Corvalo/Models/QVChannelModel.h"

#include "Foundation/NSString/NSString+WJCommon.h"

#include "Corvalo/Models/QVModelJson.h"

#include "Corvalo/QVAppManager/QVConfig/QVConfig.h"

using namespace Qt::StringLiterals;
using QVModelJson::read;

QString QVChannelauth::defaultGslb()
{
    // The configuration is looked up on each call; it is gslb() that keeps the result.
    return QVConfig::current()->value(u"defaultGslb"_s).toString();
}

QString QVChannelauth::gslb()
{
    // Setting a blank address later brings the default back, because this test runs on every call.
    if (WJ::wj_isEmpty(m_gslb))
        m_gslb = defaultGslb();
    return m_gslb;
}

std::shared_ptr<QVChannelauth> QVChannelauth::fromJson(const QJsonObject &json)
{
    auto m = std::make_shared<QVChannelauth>();
    read(json, "appID"_L1, m->appID);
    read(json, "channelID"_L1, m->channelID);
    // Read straight into the private field, so a blank or missing address stays unresolved until
    // gslb() is called.
    read(json, "gslb"_L1, m->m_gslb);
    read(json, "channelKey"_L1, m->channelKey);
    read(json, "nonce"_L1, m->nonce);
    read(json, "recovered"_L1, m->recovered);
    read(json, "requestID"_L1, m->requestID);
    read(json, "timestamp"_L1, m->timestamp);
    return m;
}

QString QVChannelModel::currentMode()
{
    // The optional tells "not set" from "set to an empty string": an empty mode passed to
    // setCurrentMode is kept. Once chosen, the mode no longer follows defaultMode; if the first
    // call gave "1", filling defaultMode afterwards does not turn it into "3".
    if (!m_currentMode)
        m_currentMode = WJ::wj_isEmpty(defaultMode) ? u"1"_s : u"3"_s;
    return *m_currentMode;
}

std::shared_ptr<QVChannelModel> QVChannelModel::fromJson(const QJsonObject &json)
{
    auto m = std::make_shared<QVChannelModel>();
    // anchor stays a null pointer when the key is missing or does not hold an object, so users
    // must check it; channelAuth below behaves the same way.
    if (const auto anchor = QVModelJson::object(json, "anchor"_L1))
        m->anchor = QVUserInfoModel::fromJson(*anchor);
    read(json, "anchorID"_L1, m->anchorID);
    read(json, "appID"_L1, m->appID);
    read(json, "appName"_L1, m->appName);
    read(json, "defaultMode"_L1, m->defaultMode);
    // Goes through text() because the field is an optional: a number 2 becomes "2", and a missing
    // or null value leaves the mode open for currentMode() to choose.
    if (const auto mode = QVModelJson::text(json.value("currentMode"_L1)))
        m->m_currentMode = *mode;
    read(json, "maximizeUserID"_L1, m->maximizeUserID);
    read(json, "canHandup"_L1, m->canHandup);
    read(json, "canHandupLabel"_L1, m->canHandupLabel);
    if (const auto auth = QVModelJson::object(json, "channelAuth"_L1))
        m->channelAuth = QVChannelauth::fromJson(*auth);
    read(json, "classContent"_L1, m->classContent);
    read(json, "classID"_L1, m->classID);
    read(json, "classType"_L1, m->classType);
    read(json, "classTypeLabel"_L1, m->classTypeLabel);
    read(json, "cloudType"_L1, m->cloudType);
    read(json, "cloudTypeLabel"_L1, m->cloudTypeLabel);
    read(json, "createTime"_L1, m->createTime);
    read(json, "endTime"_L1, m->endTime);
    read(json, "id"_L1, m->ID);
    read(json, "liveState"_L1, m->liveState);
    read(json, "liveStateLabel"_L1, m->liveStateLabel);
    read(json, "liveType"_L1, m->liveType);
    read(json, "liveTypeLabel"_L1, m->liveTypeLabel);
    read(json, "name"_L1, m->name);
    read(json, "openDate"_L1, m->openDate);
    read(json, "sid"_L1, m->sid);
    read(json, "startTime"_L1, m->startTime);
    read(json, "state"_L1, m->state);
    read(json, "stateLabel"_L1, m->stateLabel);
    read(json, "trackState"_L1, m->trackState);
    read(json, "trackStateLabel"_L1, m->trackStateLabel);
    read(json, "trackUserID"_L1, m->trackUserID);
    read(json, "unofficialCount"_L1, m->unofficialCount);
    read(json, "updateTime"_L1, m->updateTime);
    read(json, "videoSize"_L1, m->videoSize);
    read(json, "videoSizeLabel"_L1, m->videoSizeLabel);
    read(json, "screenRecordType"_L1, m->screenRecordType);
    return m;
}
