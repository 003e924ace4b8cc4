// The timetable page's addresses and the rules of its bridge calls.
#include "Corvalo/Login/QVTimetablePageRules.h"
#include "Corvalo/QVAppManager/QVApp/QVApp.h"
#include "Corvalo/QVAppManager/QVConfig/QVConfig.h"
#include "Platform/MachineProfile/MachineProfile.h"
#include "TemporaryAppSetup.h"

#include <QDir>
#include <QTemporaryDir>

#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The current configuration is shared by the whole process, so each test installs the school's and
// takes it away again, leaving nothing for tests that expect none.
class TimetablePageRules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // CORVALO_SOURCE_DIR is a string literal set by the build and joined to the path at
        // compile time, so the test finds the file from whatever directory it is started in.
        const auto config = QVConfig::fromFile(QStringLiteral(CORVALO_SOURCE_DIR "/config/school.json"));
        ASSERT_TRUE(config);
        QVConfig::setCurrent(std::make_shared<const QVConfig>(*config));
    }
    void TearDown() override { QVConfig::setCurrent(nullptr); }
};

TEST_F(TimetablePageRules, RecordedLessonAddressKeepsThePagesHost)
{
    const QUrl page(u"https://127.0.0.1:44300/study/?fromPage=corvalo&clientId=abc"_s);
    // Accepted data starts with exactly one slash. Two slashes open a host name in a URL, browsers
    // read a backslash like a slash, and text starting with "@" would turn the school's host into
    // a user name if it were simply appended. In "/play#part?2" the question mark belongs to the
    // fragment, so it starts no query.
    const struct
    {
        QString data;
        std::optional<QString> address;
    } cases[] = {
        {u"/x"_s, u"https://127.0.0.1:44300/x"_s},
        {u"/study/recorded/5001"_s, u"https://127.0.0.1:44300/study/recorded/5001"_s},
        {u"/a b/课"_s, u"https://127.0.0.1:44300/a%20b/%E8%AF%BE"_s},
        {u"/play?id=1"_s, u"https://127.0.0.1:44300/play?id=1"_s},
        {u"/play?id=1&t=a b#at=30"_s, u"https://127.0.0.1:44300/play?id=1&t=a%20b#at=30"_s},
        {u"/play#part?2"_s, u"https://127.0.0.1:44300/play#part?2"_s},
        {u"/?id=1"_s, u"https://127.0.0.1:44300/?id=1"_s},
        {u"//evil.example/x?id=1"_s, std::nullopt},
        {u"?id=/x"_s, std::nullopt},
        {u"//evil.example/x"_s, std::nullopt},
        {u"/\\evil.example/x"_s, std::nullopt},
        {u"https://evil.example"_s, std::nullopt},
        {u"@evil.example/x"_s, std::nullopt},
        {u"evil.example"_s, std::nullopt},
        {u"x"_s, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.data.toStdString());
        const std::optional<QUrl> address = QVRecordedLessonURL(page, c.data);
        // Stops here on a mismatch, so the expected address can be dereferenced below whenever
        // there is a result.
        ASSERT_EQ(address.has_value(), c.address.has_value());
        if (address) {
            EXPECT_EQ(address->toString(QUrl::FullyEncoded), *c.address);
            EXPECT_EQ(address->host(), page.host());
        }
    }
    // about:blank has no host that the lesson's address could keep, so even a good path is
    // refused.
    EXPECT_FALSE(QVRecordedLessonURL(QUrl(u"about:blank"_s), u"/x"_s));
}

TEST_F(TimetablePageRules, OnlyTheSchoolsSitesAreSchoolPages)
{
    // Host and port must both match in full: 127.0.0.1.evil.example merely begins like the
    // school's host, and port 44301 is not one of its ports. The scheme may be http or https.
    const struct
    {
        const char *page;
        bool school;
    } cases[] = {
        {"https://127.0.0.1:44300/ssoJump.do?x=1", true}, // passportSite
        {"http://127.0.0.1:18080/study/", true},          // learningSite
        {"https://127.0.0.1:18080/study/", true},         // same site over TLS
        {"https://127.0.0.1:44301/study/", false},        // another port
        {"https://127.0.0.2:44300/study/", false},        // the test environment's host
        {"https://evil.example/study/", false},
        {"https://127.0.0.1.evil.example:44300/study/", false},
        {"file:///etc/passwd", false},
        {"about:blank", false},
        {"data:text/html,x", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(QVIsSchoolPage(QUrl(QString::fromLatin1(c.page)), u"Formal"_s), c.school);
    }
    // The address refused for "Formal" in the table is accepted here, so the answer depends on the
    // environment passed in.
    EXPECT_TRUE(QVIsSchoolPage(QUrl(u"https://127.0.0.2:44300/study/"_s), u"Test"_s));
}

TEST_F(TimetablePageRules, StartAddressJumpsToTheStudyPageWithTheClientID)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(u"machine/etc"_s);
    const QVApp::Setup setup = temporaryAppSetup(dir);
    QVApp app(setup);
    const QUrl address(QVTimetableStartAddress(app));
    // The query is cut off here and its items are checked one by one, which leaves their order
    // open.
    EXPECT_EQ(address.toString(QUrl::RemoveQuery), u"https://127.0.0.1:44300/ssoJump.do"_s);
    const QUrlQuery query(address);
    EXPECT_EQ(query.queryItemValue(u"qvSessionId"_s), app.clientID());
    EXPECT_EQ(query.queryItemValue(u"clientId"_s), app.clientID());
    EXPECT_EQ(query.queryItemValue(u"onlyMainDomain"_s), u"1"_s);
    // The target has a query of its own, so it must be percent-encoded inside the address.
    // Otherwise its "&fromType=ios" would be split off as a parameter of ssoJump.do and be missing
    // from this value.
    EXPECT_EQ(query.queryItemValue(u"redirect"_s, QUrl::FullyDecoded),
              u"http://127.0.0.1:18080/study/?fromPage=corvalo&fromType=ios"_s);
}

// The entry payload is one percent-encoded string with the token inside it, where masking by key
// name can't reach. It is therefore replaced as a whole, while the callback ID stays readable.
TEST(TimetableLogFilter, MasksCredentialsAndTheWholeEntryPayload)
{
    const QJsonObject entry{
        {u"handlerName"_s, u"iosCorvaloEnterClassRoom"_s},
        {u"data"_s, QJsonObject{{u"data"_s, u"corvalo:%7B%22token%22%3A%22tok-1%22%7D"_s}}},
        {u"callbackId"_s, u"cb_1"_s}};
    const QJsonObject masked = QVTimetableLogFilter(entry);
    EXPECT_EQ(masked.value(u"data"_s).toObject().value(u"data"_s).toString(), u"******"_s);
    EXPECT_EQ(masked.value(u"callbackId"_s).toString(), u"cb_1"_s);

    // For another handler the data remains in the log, and just the value under the key "token" is
    // masked.
    const QJsonObject other{
        {u"handlerName"_s, u"iosCorvaloEnterRecordedVideo"_s},
        {u"data"_s, QJsonObject{{u"data"_s, u"/study/recorded/1"_s}, {u"token"_s, u"tok-1"_s}}}};
    const QJsonObject kept = QVTimetableLogFilter(other);
    EXPECT_EQ(kept.value(u"data"_s).toObject().value(u"data"_s).toString(), u"/study/recorded/1"_s);
    EXPECT_EQ(kept.value(u"data"_s).toObject().value(u"token"_s).toString(), u"******"_s);
}

} // namespace
