/*
 * Checks how the models take shape from JSON records and how their getters fill gaps. The mapping
 * tests parse a literal through json(), pass it to a model's fromJson and compare the fields; the
 * records mix numbers, text and booleans, so the lenient conversions are exercised along with the
 * key names. The fallback tests also read a getter again after a change, to tell a stored fallback
 * from one worked out anew. The gslb test swaps the process-wide QVConfig and resets it at its
 * end.
 */
#include "Corvalo/Models/QVChannelModel.h"
#include "Corvalo/Models/QVChannelUserModel.h"
#include "Corvalo/Models/QVMessageModel.h"
#include "Corvalo/Models/QVTestModel.h"
#include "Corvalo/Models/QVUpdaterModel.h"
#include "Corvalo/Models/QVUserInfoModel.h"
#include "Corvalo/Models/TestPaperModel.h"
#include "Corvalo/QVAppManager/QVConfig/QVConfig.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A literal that doesn't parse fails the test with its text but doesn't stop it: the caller goes
// on with an empty object, so further expectations may fail as a result.
QJsonObject json(const char *text)
{
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(text, &error).object();
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return o;
}

TEST(QVUserInfoModel, MapsLooseTypesAndTheNestedProfile)
{
    // The types are crossed: openId is a number for a text field, appChannel is text for a number,
    // and the flags checked and deleteFlag come as "1" and 0.
    const auto user = QVUserInfoModel::fromJson(json(R"({
        "openId": 1234567890123, "appChannel": "3", "birthYear": "1990", "checked": "1",
        "deleteFlag": 0, "mobile": 13800138000, "userName": "li", "createTime": 1700000000123,
        "password": "tok", "avatarUrl": null,
        "userInfoMore": {"id": 77, "openId": "1234567890123", "englishLevel": "4", "qqAccount": 10001}
    })"));
    EXPECT_EQ(user->openId, u"1234567890123"_s);
    EXPECT_EQ(user->appChannel, 3);
    EXPECT_EQ(user->birthYear, 1990);
    EXPECT_TRUE(user->checked);
    EXPECT_FALSE(user->deleteFlag);
    EXPECT_EQ(user->mobile, u"13800138000"_s);
    EXPECT_EQ(user->createTime, 1700000000123);
    EXPECT_EQ(user->password, u"tok"_s);
    // A null in the JSON leaves the default QString, which is null and not merely empty.
    EXPECT_TRUE(user->avatarUrl.isNull());
    ASSERT_TRUE(user->userInfoMore);
    EXPECT_EQ(user->userInfoMore->ID, u"77"_s);
    EXPECT_EQ(user->userInfoMore->openId, 1234567890123);
    EXPECT_EQ(user->userInfoMore->englishLevel, 4);
    EXPECT_EQ(user->userInfoMore->qqAccount, u"10001"_s);

    // An explicit null makes no empty profile; the pointer itself stays null.
    EXPECT_FALSE(QVUserInfoModel::fromJson(json(R"({"userInfoMore": null})"))->userInfoMore);
}

// One record is read as both a user and a channel member, as the two share the userName fallback
// but differ when that is blank as well: the user gives "", the member the placeholder.
TEST(NameFallbacks, UserAndMemberRecords)
{
    const struct
    {
        const char *record;
        QString userRealName;
        QString memberRealName;
    } cases[] = {
        {R"({"realName": "王芳", "userName": "li"})", u"王芳"_s, u"王芳"_s},
        {R"({"realName": " \n", "userName": "li"})", u"li"_s, u"li"_s},
        {R"({"userName": "li"})", u"li"_s, u"li"_s},
        {R"({"realName": "", "userName": "  "})", u""_s, u"未知昵称"_s},
        {R"({})", u""_s, u"未知昵称"_s},
    };
    for (const auto &c : cases) {
        const auto user = QVUserInfoModel::fromJson(json(c.record));
        const auto member = QVChannelUserModel::fromJson(json(c.record));
        EXPECT_EQ(user->realName(), c.userRealName) << c.record;
        EXPECT_EQ(member->realName(), c.memberRealName) << c.record;
    }

    // The fallback is stored: the user name may change, the display name stays.
    const auto user = QVUserInfoModel::fromJson(json(R"({"realName": "", "userName": "li"})"));
    EXPECT_EQ(user->realName(), u"li"_s);
    user->userName = u"zhang"_s;
    EXPECT_EQ(user->realName(), u"li"_s);
    // The placeholder is not: a name that turns up later is used.
    const auto member = QVChannelUserModel::fromJson(json("{}"));
    EXPECT_EQ(member->realName(), u"未知昵称"_s);
    member->setRealName(u"Ann"_s);
    EXPECT_EQ(member->realName(), u"Ann"_s);
}

TEST(QVChannelUserModel, MapsStatesAndRole)
{
    const auto m = QVChannelUserModel::fromJson(json(R"({
        "openID": 1234567890123, "userRole": 1, "banState": "1", "micState": 2, "camState": "2",
        "handupState": true, "channelID": "987654321", "deviceType": "2", "clientID": "Yw==",
        "upMicState": 1.0
    })"));
    EXPECT_EQ(m->openID, u"1234567890123"_s);
    EXPECT_EQ(m->userRole, u"1"_s);
    EXPECT_TRUE(m->isTeacher());
    EXPECT_EQ(m->banState, 1);
    EXPECT_EQ(m->micState, 2);
    EXPECT_EQ(m->camState, 2);
    // true becomes 1 in a number field, just as 1.0 becomes 1 for upMicState.
    EXPECT_EQ(m->handupState, 1);
    EXPECT_EQ(m->channelID, 987654321);
    EXPECT_EQ(m->deviceType, 2);
    EXPECT_EQ(m->upMicState, 1);
    EXPECT_EQ(m->ranking, 0u); // until QVApp numbers the hand-up list
    // The number 1 above is stored as "1" and makes a teacher; "2" doesn't.
    EXPECT_FALSE(QVChannelUserModel::fromJson(json(R"({"userRole": "2"})"))->isTeacher());
}

TEST(QVChannelUserModel, SetsStatesByIndex)
{
    using Field = std::atomic<qint64> QVChannelUserModel::*;
    // The order is the contract: a member's position here is the index that setStateByIndex()
    // takes, so index 2 is handupState and 6 is upMicState.
    const Field fields[] = {&QVChannelUserModel::banState,    &QVChannelUserModel::banWebcamState,
                            &QVChannelUserModel::handupState, &QVChannelUserModel::micState,
                            &QVChannelUserModel::camState,    &QVChannelUserModel::state,
                            &QVChannelUserModel::upMicState};
    for (int index = 0; index < 7; ++index) {
        // A fresh member for each index starts with zeros, so a 9 in another field can only come
        // from this call.
        QVChannelUserModel m;
        EXPECT_TRUE(m.setStateByIndex(index, 9));
        for (int other = 0; other < 7; ++other)
            EXPECT_EQ((m.*fields[other]).load(), other == index ? 9 : 0) << index << "/" << other;
    }
    // -1 and 7 are the nearest indexes outside 0 to 6. A refused call returns false and must leave
    // every state at 0.
    for (int index : {-1, 7, 100}) {
        QVChannelUserModel m;
        EXPECT_FALSE(m.setStateByIndex(index, 9));
        for (const Field f : fields)
            EXPECT_EQ((m.*f).load(), 0);
    }
}

TEST(QVChannelModel, MapsTheRecordWithTeacherAndCredentials)
{
    const auto channel = QVChannelModel::fromJson(json(R"({
        "id": 1234567890123, "classID": 55, "name": "Lesson", "liveState": "2", "liveType": 1,
        "cloudType": "2", "canHandup": "1", "anchorID": 1000000000001, "videoSize": 1,
        "anchor": {"openId": "1000000000001", "realName": "Teacher"},
        "channelAuth": {"appID": "app", "channelID": 42, "nonce": 7, "timestamp": "1700000000",
                        "recovered": 1, "gslb": "https://lb.example"}
    })"));
    // Ids arrive as numbers but are kept as text, so all 13 digits must come through without an
    // exponent.
    EXPECT_EQ(channel->ID, u"1234567890123"_s);
    EXPECT_EQ(channel->classID, u"55"_s);
    EXPECT_EQ(channel->liveState, 2);
    EXPECT_EQ(channel->liveType, 1);
    EXPECT_EQ(channel->cloudType, 2);
    EXPECT_EQ(channel->canHandup, 1);
    EXPECT_EQ(channel->anchorID, u"1000000000001"_s);
    ASSERT_TRUE(channel->anchor);
    EXPECT_EQ(channel->anchor->realName(), u"Teacher"_s);
    ASSERT_TRUE(channel->channelAuth);
    EXPECT_EQ(channel->channelAuth->appID, u"app"_s);
    EXPECT_EQ(channel->channelAuth->channelID, u"42"_s);
    EXPECT_EQ(channel->channelAuth->nonce, u"7"_s);
    EXPECT_EQ(channel->channelAuth->timestamp, 1700000000);
    EXPECT_TRUE(channel->channelAuth->recovered);
    EXPECT_EQ(channel->channelAuth->gslb(), u"https://lb.example"_s);

    const auto bare = QVChannelModel::fromJson(json(R"({"name": "x"})"));
    EXPECT_FALSE(bare->channelAuth); // no credentials: the second kit's join does nothing
    EXPECT_FALSE(bare->anchor);
}

// A default of "2" selects mode "3"; a missing or blank default selects "1". A currentMode in the
// record wins over both, where null counts as not set but "" counts as set.
TEST(QVChannelModel, CurrentModeFallsBackOnDefaultMode)
{
    const struct
    {
        const char *record;
        QString mode;
    } cases[] = {
        {R"({})", u"1"_s},
        {R"({"defaultMode": "  "})", u"1"_s},
        {R"({"defaultMode": "2"})", u"3"_s},
        {R"({"defaultMode": 2})", u"3"_s},
        {R"({"defaultMode": "2", "currentMode": 2})", u"2"_s},
        {R"({"currentMode": ""})", u""_s}, // set, though empty
        {R"({"defaultMode": "2", "currentMode": null})", u"3"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QVChannelModel::fromJson(json(c.record))->currentMode(), c.mode) << c.record;

    // The chosen mode is stored: a later default does not change it, a setter does.
    const auto channel = QVChannelModel::fromJson(json(R"({})"));
    EXPECT_EQ(channel->currentMode(), u"1"_s);
    // The read above has already stored "1". Without that, this default would turn the mode into
    // "3".
    channel->defaultMode = u"2"_s;
    EXPECT_EQ(channel->currentMode(), u"1"_s);
    channel->setCurrentMode(u"2"_s);
    EXPECT_EQ(channel->currentMode(), u"2"_s);
}

TEST(QVChannelauth, BlankGslbTakesTheConfiguredDefaultForGood)
{
    // The configurations set below are derived from this one, so that they differ from it in
    // defaultGslb alone.
    const auto shipped = QVConfig::current();
    EXPECT_FALSE(QVChannelauth::defaultGslb().isEmpty());
    const auto configured = [&](const QString &address) {
        QVConfig::setCurrent(std::make_shared<QVConfig>(shipped->withValue(u"defaultGslb"_s, address)));
    };
    for (const char *record : {R"({})", R"({"gslb": ""})", R"({"gslb": " \t"})"}) {
        configured(u"https://gslb.default"_s);
        const auto auth = QVChannelauth::fromJson(json(record));
        EXPECT_EQ(auth->gslb(), u"https://gslb.default"_s) << record;
        // Changed between two reads of the same object, so a getter that asked the configuration
        // each time would return the new address.
        configured(u"https://other"_s);
        EXPECT_EQ(auth->gslb(), u"https://gslb.default"_s) << record; // stored at the first read
    }
    EXPECT_EQ(QVChannelauth::fromJson(json(R"({"gslb": "https://own"})"))->gslb(), u"https://own"_s);
    // The current configuration is static state that outlives the test, so its addresses must not
    // stay behind for the tests that follow.
    QVConfig::setCurrent(nullptr);
}

TEST(QVMessageModel, MapsChatRows)
{
    const auto message = QVMessageModel::fromJson(json(R"({
        "id": 9876543210123, "cmd": 11, "chatType": "1", "msgType": "1", "from": 1234567890123,
        "group_id": 55, "createTime": "1700000000123", "bodySize": 5,
        "content": {"name": "Ann", "userRole": 2, "body": "chat/key.png"}
    })"));
    EXPECT_EQ(message->message_id, u"9876543210123"_s);
    EXPECT_EQ(message->cmd, 11);
    EXPECT_EQ(message->chatType, 1);
    EXPECT_EQ(message->msgType, 1);
    EXPECT_EQ(message->from, u"1234567890123"_s);
    EXPECT_EQ(message->group_id, u"55"_s);
    EXPECT_EQ(message->createTime, 1700000000123);
    // The record carries a bodySize of 5, so a mapping added by mistake would show here.
    EXPECT_TRUE(message->bodySize.isNull()); // layout only, never from JSON
    ASSERT_TRUE(message->content);
    EXPECT_EQ(message->content->name, u"Ann"_s);
    EXPECT_EQ(message->content->userRole, u"2"_s);
    EXPECT_EQ(message->content->body, u"chat/key.png"_s);

    // A row without id and sender: both come out empty, and content is still read.
    const auto local = QVMessageModel::fromJson(json(R"({"msgType": 8, "content": {"body": "Ann"}})"));
    EXPECT_TRUE(local->message_id.isEmpty());
    EXPECT_TRUE(local->from.isEmpty());
    EXPECT_EQ(local->content->body, u"Ann"_s);
    EXPECT_TRUE(local->content->name.isEmpty());
}

TEST(TestPaperModel, MapsTemplateAndOptions)
{
    const auto paper = TestPaperModel::fromJson(json(R"({
        "questionID": 31, "template": "2", "title": "Pick one",
        "options": [{"optionDes": "A text", "optionID": 1, "optionIndex": "1"},
                    {"optionDes": "B text", "optionID": "2", "optionIndex": 2}, 5]
    })"));
    EXPECT_EQ(paper->questionID, u"31"_s);
    EXPECT_EQ(paper->questionTemplate, 2);
    EXPECT_EQ(paper->title, u"Pick one"_s);
    // The third entry, the bare 5, isn't an object and is dropped. ASSERT guards the indexing
    // below.
    ASSERT_EQ(paper->options.size(), 2);
    EXPECT_EQ(paper->options[0].optionID, u"1"_s);
    EXPECT_EQ(paper->options[0].optionIndex, 1u);
    EXPECT_EQ(paper->options[1].optionDes, u"B text"_s);
    EXPECT_TRUE(paper->selectedOptionID.isEmpty());

    EXPECT_TRUE(TestPaperModel::fromJson(json(R"({"template": 2})"))->options.isEmpty());
}

TEST(QVUpdaterModel, MapsTheOfferAndLeavesAMissingTypeAtZero)
{
    const auto offer = QVUpdaterModel::fromJson(json(R"({
        "version": "2.1.0", "spaceSize": "80M", "updateType": "1", "url": "https://dl/x.dmg",
        "updateStateTime": "1700000000000", "updateSize": 83886080
    })"));
    EXPECT_EQ(offer->version, u"2.1.0"_s);
    EXPECT_EQ(offer->spaceSize, u"80M"_s);
    EXPECT_EQ(offer->updateType, 1);
    EXPECT_EQ(offer->url, u"https://dl/x.dmg"_s);
    EXPECT_EQ(offer->updateStateTime, 1700000000000);
    // updateSize is a text field, so the number 83886080 comes out as its plain digits.
    EXPECT_EQ(offer->updateSize, u"83886080"_s);
    // 0 matches neither 1 (forced) nor 3 (web page only), so a missing type can't be taken for
    // either.
    EXPECT_EQ(QVUpdaterModel::fromJson(json(R"({"version": "2"})"))->updateType, 0);
}

TEST(QVTestModel, RowsStartAtZero)
{
    // initWithName() fills just name and view by position, so these must stay the first two
    // members of the struct; the numbers rest on their defaults.
    const QVTestModel row = QVTestModel::initWithName(u"扬声器"_s, u"TestSpakerView"_s);
    EXPECT_EQ(row.name, u"扬声器"_s);
    EXPECT_EQ(row.view, u"TestSpakerView"_s);
    EXPECT_EQ(row.type, 0);
    EXPECT_EQ(row.resourceType, 0);
}

} // namespace
