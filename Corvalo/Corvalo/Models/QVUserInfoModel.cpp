/*
 * Builds the two levels of a user's profile from JSON. QVUserInfoModel::fromJson copies the flat
 * record and hands the nested object to UserInfoMore::fromJson, which does the same for the
 * extended profile. The reader accepts numbers, text and booleans for one another where they
 * convert, and a missing, null or unusable value leaves the member's default. The display name
 * isn't settled while parsing: realName() falls back on userName when it is called, and so may
 * change the record.
 */
#include "Corvalo/Models/QVUserInfoModel.h"

#include "Foundation/NSString/NSString+WJCommon.h"

#include "Corvalo/Models/QVModelJson.h"

using namespace Qt::StringLiterals;
using QVModelJson::read;

// The result is never null; an empty object gives a record with its defaults.
std::shared_ptr<UserInfoMore> UserInfoMore::fromJson(const QJsonObject &json)
{
    auto m = std::make_shared<UserInfoMore>();
    read(json, "ageGroup"_L1, m->ageGroup);
    read(json, "createTime"_L1, m->createTime);
    read(json, "createUser"_L1, m->createUser);
    read(json, "currentIdentity"_L1, m->currentIdentity);
    read(json, "daylightTimeBegin"_L1, m->daylightTimeBegin);
    read(json, "daylightTimeEnd"_L1, m->daylightTimeEnd);
    read(json, "daynightTimeBegin"_L1, m->daynightTimeBegin);
    read(json, "daynightTimeEnd"_L1, m->daynightTimeEnd);
    read(json, "deleteFlag"_L1, m->deleteFlag);
    read(json, "englishLevel"_L1, m->englishLevel);
    read(json, "germanyLearningPurpose"_L1, m->germanyLearningPurpose);
    read(json, "germanyLevel"_L1, m->germanyLevel);
    read(json, "id"_L1, m->ID);
    read(json, "interest"_L1, m->interest);
    read(json, "japaneseLevel"_L1, m->japaneseLevel);
    read(json, "koreaLearningPurpose"_L1, m->koreaLearningPurpose);
    read(json, "koreaLevel"_L1, m->koreaLevel);
    read(json, "learnHours"_L1, m->learnHours);
    read(json, "learningPurpose"_L1, m->learningPurpose);
    read(json, "mailingAddress"_L1, m->mailingAddress);
    read(json, "modifyTime"_L1, m->modifyTime);
    read(json, "modifyUser"_L1, m->modifyUser);
    // Text of digits is converted, so "1234567890123" becomes the number 1234567890123; text that
    // is no number leaves 0.
    read(json, "openId"_L1, m->openId);
    read(json, "otherIdentity"_L1, m->otherIdentity);
    read(json, "otherInterest"_L1, m->otherInterest);
    read(json, "otherLearnHours"_L1, m->otherLearnHours);
    read(json, "otherLevel"_L1, m->otherLevel);
    read(json, "otherPurpose"_L1, m->otherPurpose);
    read(json, "otherRemark"_L1, m->otherRemark);
    read(json, "qqAccount"_L1, m->qqAccount);
    read(json, "version"_L1, m->version);
    read(json, "wbAccount"_L1, m->wbAccount);
    read(json, "weekendlightTimeBegin"_L1, m->weekendlightTimeBegin);
    read(json, "weekendlightTimeEnd"_L1, m->weekendlightTimeEnd);
    read(json, "weekendnightTimeBegin"_L1, m->weekendnightTimeBegin);
    read(json, "weekendnightTimeEnd"_L1, m->weekendnightTimeEnd);
    read(json, "wxAccount"_L1, m->wxAccount);
    return m;
}

QString QVUserInfoModel::realName()
{
    // wj_isEmpty also counts whitespace as empty, so a realName of " \n" with the userName "li"
    // becomes "li". Later changes of userName no longer show, unless setRealName() blanks the name
    // first.
    if (WJ::wj_isEmpty(m_realName))
        m_realName = userName;
    // userName can be blank too, hence the second check: "  " is copied into m_realName but not
    // returned, and the next call tries userName again.
    return WJ::wj_isEmpty(m_realName) ? QString() : m_realName;
}

std::shared_ptr<QVUserInfoModel> QVUserInfoModel::fromJson(const QJsonObject &json)
{
    auto m = std::make_shared<QVUserInfoModel>();
    read(json, "appChannel"_L1, m->appChannel);
    read(json, "appId"_L1, m->appId);
    read(json, "avatar"_L1, m->avatar);
    read(json, "avatarUrl"_L1, m->avatarUrl);
    read(json, "bindQQUqId"_L1, m->bindQQUqId);
    read(json, "bindWXUqId"_L1, m->bindWXUqId);
    read(json, "birthDay"_L1, m->birthDay);
    read(json, "birthMonth"_L1, m->birthMonth);
    read(json, "birthYear"_L1, m->birthYear);
    read(json, "checked"_L1, m->checked);
    read(json, "createTime"_L1, m->createTime);
    read(json, "createUser"_L1, m->createUser);
    read(json, "deleteFlag"_L1, m->deleteFlag);
    read(json, "email"_L1, m->email);
    read(json, "gender"_L1, m->gender);
    read(json, "identityCode"_L1, m->identityCode);
    read(json, "location1"_L1, m->location1);
    read(json, "location2"_L1, m->location2);
    read(json, "mobile"_L1, m->mobile);
    read(json, "modifyTime"_L1, m->modifyTime);
    read(json, "modifyUser"_L1, m->modifyUser);
    read(json, "openId"_L1, m->openId);
    read(json, "password"_L1, m->password);
    read(json, "profession"_L1, m->profession);
    // Goes straight into the private member without the fallback, as userName isn't read until
    // further down.
    read(json, "realName"_L1, m->m_realName);
    read(json, "registSource"_L1, m->registSource);
    read(json, "registSourceLabel"_L1, m->registSourceLabel);
    read(json, "registType"_L1, m->registType);
    read(json, "registTypeLabel"_L1, m->registTypeLabel);
    read(json, "salt"_L1, m->salt);
    read(json, "state"_L1, m->state);
    read(json, "stateLabel"_L1, m->stateLabel);
    read(json, "summary"_L1, m->summary);
    // Without a usable nested object, as with "userInfoMore": null, the pointer stays null, so
    // test it before use.
    if (const auto more = QVModelJson::object(json, "userInfoMore"_L1))
        m->userInfoMore = UserInfoMore::fromJson(*more);
    read(json, "userName"_L1, m->userName);
    read(json, "userType"_L1, m->userType);
    read(json, "userTypeLabel"_L1, m->userTypeLabel);
    read(json, "version"_L1, m->version);
    return m;
}
