// A user's profile: the signed-in user (QVApp's userInfo) and the teacher of a channel.
#pragma once

#include <QJsonObject>
#include <QString>

#include <memory>

// The extended profile nested in a user record; the client stores it as received.
struct UserInfoMore
{
    qint64 ageGroup = 0;
    qint64 createTime = 0;
    QString createUser;
    QString currentIdentity;
    QString daylightTimeBegin;
    QString daylightTimeEnd;
    QString daynightTimeBegin;
    QString daynightTimeEnd;
    bool deleteFlag = false;
    qint64 englishLevel = 0;
    QString germanyLearningPurpose;
    qint64 germanyLevel = 0;
    QString ID; // from "id"
    QString interest;
    qint64 japaneseLevel = 0;
    QString koreaLearningPurpose;
    qint64 koreaLevel = 0;
    QString learnHours;
    QString learningPurpose;
    QString mailingAddress;
    qint64 modifyTime = 0;
    QString modifyUser;
    qint64 openId = 0; // a number here, unlike the user record's text
    QString otherIdentity;
    QString otherInterest;
    QString otherLearnHours;
    QString otherLevel;
    QString otherPurpose;
    QString otherRemark;
    QString qqAccount;
    QString version;
    QString wbAccount;
    QString weekendlightTimeBegin;
    QString weekendlightTimeEnd;
    QString weekendnightTimeBegin;
    QString weekendnightTimeEnd;
    QString wxAccount;

    static std::shared_ptr<UserInfoMore> fromJson(const QJsonObject &json);
};

// Main thread.
struct QVUserInfoModel
{
    qint64 appChannel = 0;
    QString appId;
    QString avatar;
    QString avatarUrl;
    QString bindQQUqId;
    QString bindWXUqId;
    qint64 birthDay = 0;
    qint64 birthMonth = 0;
    qint64 birthYear = 0;
    bool checked = false;
    qint64 createTime = 0;
    QString createUser;
    bool deleteFlag = false;
    QString email;
    qint64 gender = 0;
    QString identityCode;
    QString location1;
    QString location2;
    QString mobile;
    qint64 modifyTime = 0;
    QString modifyUser;
    QString openId;
    QString password;
    qint64 profession = 0;
    qint64 registSource = 0;
    QString registSourceLabel;
    qint64 registType = 0;
    QString registTypeLabel;
    QString salt;
    qint64 state = 0;
    QString stateLabel;
    QString summary;
    std::shared_ptr<UserInfoMore> userInfoMore;
    QString userName;
    qint64 userType = 0;
    QString userTypeLabel;
    QString version;

    // The display name; a blank one is replaced by userName for good, and when both are blank
    // the empty text is returned (and not stored).
    QString realName();
    void setRealName(const QString &name) { m_realName = name; }

    static std::shared_ptr<QVUserInfoModel> fromJson(const QJsonObject &json);

private:
    QString m_realName;
};
