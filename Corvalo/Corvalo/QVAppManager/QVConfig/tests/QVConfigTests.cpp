// The shipped configuration and its endpoint table.
#include "Corvalo/QVAppManager/QVConfig/QVConfig.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The source folder is a string literal supplied by the build and joined to the path at compile
// time, so the tests read the real file wherever they are run from.
const QString kShipped = QStringLiteral(CORVALO_SOURCE_DIR "/config/school.json");

// Reads the file anew on each call and leaves the slot behind current() alone, so tests do not
// depend on one another. EXPECT is used because ASSERT can only appear in functions that return
// void.
QVConfig shipped()
{
    QString error;
    auto config = QVConfig::fromFile(kShipped, &error);
    EXPECT_TRUE(config) << error.toStdString();
    return *config;
}

TEST(QVConfig, ShippedTableHasEveryKeyInBothEnvironmentsWithItsSchemeAndPath)
{
    struct Row
    {
        QString key;
        QString scheme; // empty: a bare host
        QString tail;   // path, query and fragment after the host
    };
    // Rows stand in the order of endpointKeys(), since the loop below pairs the two lists by
    // index.
    const QList<Row> rows = {
        {u"BaseURL"_s, u"https"_s, u"/rest/v1"_s},
        {u"LearningCenter"_s, u"http"_s, u""_s},
        {u"ALi_OSS_Image_URL"_s, u"https"_s, u"/rest/v1/oss/obtain/accessible/source"_s},
        {u"ALi_OSS_Image_URL_2"_s, u"https"_s, u"/rest/v1/oss/obtain/global/accessible/source"_s},
        {u"IM"_s, u""_s, u""_s},
        {u"PPT"_s, u""_s, u""_s},
        {u"UserBehavior"_s, u"https"_s, u"/rest/v1/userBehavior/insertUserBehavior"_s},
        {u"Update"_s, u"https"_s, u"/rest/v1/appVersion/getNewestVersionV2"_s},
        {u"RefreshUserSession"_s, u"https"_s, u"/rest/v1/channelAuth/refreshUserSession"_s},
        {u"AccountLogin"_s, u"https"_s, u"/rest/auth/v1/accountLogon.do"_s},
        {u"SmsLogin"_s, u"https"_s, u"/rest/auth/v1/smsLogon.do"_s},
        {u"SendSmsVerifyCode"_s, u"https"_s, u"/rest/common/v1/sendSmsVerifyCode.do"_s},
        {u"SendVoiceVerifyCode"_s, u"https"_s, u"/rest/common/v1/sendVoiceVerifyCode.do"_s},
        {u"RegistImgVerifyCode"_s, u"https"_s, u"/rest/registImgVerifyCode.do"_s},
        {u"Logout"_s, u"https"_s, u"/rest/auth/v1/logout.do"_s},
        {u"ST_Start"_s, u"https"_s, u"/ssoJump.do"_s},
        {u"ST_MID_JPN"_s, u"http"_s, u"/study/?fromPage=corvalo&fromType=ios"_s},
        {u"TC_MID_JPN"_s, u"https"_s, u"/center.html#/CourseTable?fromPage=corvalo&fromType=ios"_s},
        {u"ST_MID_KOR"_s, u"http"_s,
         u"/learnCenter/index.html?lang=2&fromPage=corvalo&fromType=ios#/learnHome"_s},
        {u"ST_MID_DEU"_s, u"http"_s,
         u"/learnCenter/index.html?lang=1&fromPage=corvalo&fromType=ios#/learnHome"_s},
        {u"AuthKey"_s, u"https"_s, u"/rest/v1/app/channelAuth/getAuthKey"_s},
        {u"MediaFileList"_s, u"https"_s, u"/rest/v1/channel/channelCourseware/"_s},
        {u"MediaThumbList"_s, u"http"_s, u"/op/gf/webapi/getScenes"_s},
        {u"ReceivedFlowerCount"_s, u"https"_s, u"/sendGift/getFlowersTotalNum"_s},
        {u"SaveCpuUsageRecord"_s, u"https"_s, u"/rest/v1/channel/saveCpuUsageRecord"_s},
        {u"SaveDelayRecord"_s, u"https"_s, u"/rest/v1/channel/saveDelayRecord"_s},
    };
    ASSERT_EQ(QVConfig::endpointKeys().size(), 26);
    // Both sizes are asserted before the loop, because it indexes endpointKeys() with positions
    // taken from rows.
    ASSERT_EQ(rows.size(), 26);
    const QVConfig config = shipped();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        EXPECT_EQ(QVConfig::endpointKeys()[i], row.key);
        for (const QString &environment : QVConfig::environments()) {
            const auto address = config.endpoint(row.key, environment);
            // An assertion, because the lines below dereference the address.
            ASSERT_TRUE(address) << row.key.toStdString();
            if (row.scheme.isEmpty()) {
                // A bare host has neither scheme nor path, so a single slash would show that its
                // template has changed kind. The splitting below does not apply to it.
                EXPECT_FALSE(address->contains(u'/')) << address->toStdString();
                EXPECT_FALSE(address->isEmpty());
                continue;
            }
            const QString prefix = row.scheme + u"://"_s;
            ASSERT_TRUE(address->startsWith(prefix)) << address->toStdString();
            const QString rest = address->mid(prefix.size());
            const qsizetype hostEnd = std::min({rest.indexOf(u'/') < 0 ? rest.size() : rest.indexOf(u'/'),
                                                rest.indexOf(u'#') < 0 ? rest.size() : rest.indexOf(u'#')});
            EXPECT_FALSE(rest.left(hostEnd).isEmpty()) << address->toStdString();
            EXPECT_EQ(rest.mid(hostEnd), row.tail) << address->toStdString();
        }
    }
}

TEST(QVConfig, EnvironmentsDifferWhereTheTableSays)
{
    const QVConfig config = shipped();
    // One service is shared by both environments and the other is not, so a table that mixed up
    // the environments would fail one of the two lines.
    EXPECT_EQ(config.endpoint(u"PPT"_s, u"Formal"_s), config.endpoint(u"PPT"_s, u"Test"_s));
    EXPECT_NE(config.endpoint(u"IM"_s, u"Formal"_s), config.endpoint(u"IM"_s, u"Test"_s));
    const QUrl base(*config.endpoint(u"BaseURL"_s, u"Test"_s));
    for (const QString &key : {u"ReceivedFlowerCount"_s, u"SaveDelayRecord"_s}) {
        const QUrl url(*config.endpoint(key, u"Test"_s));
        // authority() includes the port, so services on one machine count as different when their
        // ports differ. With the comparison after the loop, three separate services are proved.
        EXPECT_NE(url.authority(), base.authority()) << key.toStdString();
    }
    EXPECT_NE(QUrl(*config.endpoint(u"ReceivedFlowerCount"_s, u"Test"_s)).authority(),
              QUrl(*config.endpoint(u"SaveDelayRecord"_s, u"Test"_s)).authority());
    // An unknown key and an unknown environment take different exits in endpoint(), so each is
    // tried by itself.
    EXPECT_FALSE(config.endpoint(u"NoSuchKey"_s, u"Formal"_s));
    EXPECT_FALSE(config.endpoint(u"BaseURL"_s, u"Staging"_s));
}

TEST(QVConfig, FixedAddressesUseTheFormalHostsInEveryEnvironment)
{
    const QVConfig config = shipped();
    const QUrl token(*config.fixedAddress(u"uploadToken"_s));
    EXPECT_EQ(token.path(), u"/rest/v1/qiniu/getToken"_s);
    // The upload token shares its host with the Formal "Update" endpoint. The next line shows that
    // it does not follow the Test one, which is what sets fixed addresses apart from the table.
    EXPECT_EQ(token.authority(), QUrl(*config.endpoint(u"Update"_s, u"Formal"_s)).authority());
    EXPECT_NE(token.authority(), QUrl(*config.endpoint(u"Update"_s, u"Test"_s)).authority());
    for (const QString &name : {u"publicAddress"_s, u"liveRecording"_s, u"forgottenPassword"_s,
                                u"downloadPage"_s, u"questionnaire"_s, u"fileSite"_s, u"storageUpload"_s})
        EXPECT_TRUE(config.fixedAddress(name)) << name.toStdString();
    // Splitting at slashes gives "https:", an empty field and the host as fields 0 to 2, so
    // everything from field 3 on is the path without its leading slash, fragment included.
    EXPECT_EQ(config.fixedAddress(u"forgottenPassword"_s)->section(u'/', 3), u"reset/resetpwd.do#step1"_s);
}

TEST(QVConfig, SettingsAndOverrides)
{
    const QVConfig config = shipped();
    EXPECT_EQ(config.appKey().size(), 22);
    EXPECT_EQ(config.appID().size(), 32);
    EXPECT_EQ(config.bucket(), u"corvalo"_s);
    EXPECT_EQ(config.thumbSignPrefix().size(), 7);
    // Stricter than build(), which also accepts smaller numbers: a JSON number has no leading
    // zeros, so six written digits mean at least 100000.
    EXPECT_GE(config.whiteboardPassword(), 100000);
    EXPECT_LE(config.whiteboardPassword(), 999999);
    // The shipped file must not carry the recording account's secret.
    EXPECT_TRUE(config.liveRecording().accessKeySecret.isEmpty());
    EXPECT_EQ(config.testCAPath(), QStringLiteral(CORVALO_SOURCE_DIR "/config/testca/ca.pem"));

    // The second call works on the copy returned by the first, so moved has both changes while
    // config has neither.
    const QVConfig moved = config.withHost(u"Test"_s, u"classroomApi"_s, u"127.0.9.9:4000"_s)
                               .withFixedHost(u"geoipService"_s, u"127.0.9.8:4001"_s);
    EXPECT_EQ(moved.endpoint(u"BaseURL"_s, u"Test"_s), u"https://127.0.9.9:4000/rest/v1"_s);
    // Only the named environment may change, even though all the addresses are built again.
    EXPECT_EQ(moved.endpoint(u"BaseURL"_s, u"Formal"_s), config.endpoint(u"BaseURL"_s, u"Formal"_s));
    EXPECT_EQ(moved.fixedAddress(u"publicAddress"_s), u"https://127.0.9.8:4001/geoip"_s);
    // Compares with a fresh load to show that the overrides left the object they were called on as
    // it was.
    EXPECT_EQ(config.endpoint(u"BaseURL"_s, u"Test"_s), shipped().endpoint(u"BaseURL"_s, u"Test"_s));
}

// Each case breaks one thing in a valid root, so the refusal can have only that cause, and the
// message must name the key or host at fault.
TEST(QVConfig, BrokenFilesAreRefusedWithTheReason)
{
    QFile file(kShipped);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    struct Case
    {
        QString what;
        // The object is passed by value, so an edit never reaches root and the cases cannot affect
        // each other.
        std::function<QJsonObject(QJsonObject)> edit;
        QString reason;
    };
    const QList<Case> cases = {
        {u"no key"_s,
         [](QJsonObject r) {
             r.remove(u"appKey"_s);
             return r;
         },
         u"appKey"_s},
        {u"no whiteboard password"_s,
         [](QJsonObject r) {
             r.remove(u"whiteboardPassword"_s);
             return r;
         },
         u"whiteboardPassword"_s},
        {u"a password as text"_s,
         [](QJsonObject r) {
             // The digits would be acceptable as a number; only the JSON type is wrong.
             r.insert(u"whiteboardPassword"_s, u"135790"_s);
             return r;
         },
         u"whiteboardPassword"_s},
        {u"a password of seven digits"_s,
         [](QJsonObject r) {
             // Above the upper bound of 999999.
             r.insert(u"whiteboardPassword"_s, 1357900);
             return r;
         },
         u"whiteboardPassword"_s},
        {u"a fractional password"_s,
         [](QJsonObject r) {
             // Within the range, but not equal to its floor, 1357.
             r.insert(u"whiteboardPassword"_s, 1357.5);
             return r;
         },
         u"whiteboardPassword"_s},
        {u"no endpoint"_s,
         [](QJsonObject r) {
             // e is a copy of the nested object, so it has to be inserted again for the removal to
             // show in r.
             QJsonObject e = r.value(u"endpoints"_s).toObject();
             e.remove(u"SaveDelayRecord"_s);
             r.insert(u"endpoints"_s, e);
             return r;
         },
         u"SaveDelayRecord"_s},
        {u"no host"_s,
         [](QJsonObject r) {
             QJsonObject h = r.value(u"hosts"_s).toObject();
             QJsonObject t = h.value(u"Test"_s).toObject();
             // Removed from "Test" alone; "Formal" is left as it was, so the refusal also proves
             // that endpoints do not borrow its hosts.
             t.remove(u"recordApi"_s);
             h.insert(u"Test"_s, t);
             r.insert(u"hosts"_s, h);
             return r;
         },
         u"recordApi"_s},
    };
    for (const Case &c : cases) {
        QString error;
        // The empty folder does no harm here, because build() resolves no relative paths.
        EXPECT_FALSE(QVConfig::fromJson(c.edit(root), QString(), &error)) << c.what.toStdString();
        EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
    }
    QString error;
    // Fails on opening, before any parsing, and must still give a reason.
    EXPECT_FALSE(QVConfig::fromFile(u"/nonexistent/school.json"_s, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(QVConfig, CurrentComesFromTheEnvironmentVariableAndCanBeReplaced)
{
    QTemporaryDir dir;
    QFile in(kShipped);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QJsonObject root = QJsonDocument::fromJson(in.readAll()).object();
    // A value unlike the shipped one, so the bucket read later tells which file was loaded.
    root.insert(u"bucket"_s, u"elsewhere"_s);
    QFile out(dir.filePath(u"school.json"_s));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QJsonDocument(root).toJson());
    // Closing writes out what is still buffered; without it current() could read an incomplete
    // file.
    out.close();

    qputenv("CORVALO_CONFIG", out.fileName().toUtf8());
    // Empties the slot, which an earlier use may have filled; otherwise the new variable would
    // have no effect on current().
    QVConfig::setCurrent(nullptr);
    EXPECT_EQ(QVConfig::defaultPath(), out.fileName());
    EXPECT_EQ(QVConfig::current()->bucket(), u"elsewhere"_s);
    // The certificate path is relative in the file, so the same text now resolves against the
    // temporary folder.
    EXPECT_EQ(QVConfig::current()->testCAPath(), dir.filePath(u"testca/ca.pem"_s));
    // The configuration already loaded stays in force after this; the variable matters only when
    // the slot is empty.
    qunsetenv("CORVALO_CONFIG");

    QVConfig::setCurrent(std::make_shared<const QVConfig>(shipped()));
    EXPECT_EQ(QVConfig::current()->bucket(), u"corvalo"_s);
    // Leaves the slot empty, so whatever runs next in this process loads its configuration from
    // the default path.
    QVConfig::setCurrent(nullptr);
}

} // namespace
