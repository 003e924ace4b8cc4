// Account requests, usage events, version and records, and what their log lines show.
#include "SchoolFixture.h"

#include "Corvalo/Models/QVChannelModel.h"
#include "QVLog.h"

#include <QDateTime>
#include <QRegularExpression>

#include <spdlog/sinks/ostream_sink.h>

#include <sstream>

using namespace Qt::StringLiterals;
using school::Fault;

namespace {

class Account : public SchoolTest
{
protected:
    // Hands send a success and a failure block and waits until either has run. A failure leaves
    // the answer a null QJsonValue, whose fields read as false or empty text, so callers can index
    // it without a check.
    QJsonValue await(const std::function<void(QVSuccessBlock, QVFailureBlock)> &send)
    {
        QJsonValue answer;
        bool done = false;
        send(
            [&](const QJsonValue &a) {
                answer = a;
                done = true;
            },
            [&](const QVNetworkError &) { done = true; });
        EXPECT_TRUE(waitFor([&] { return done; }));
        return answer;
    }
};

// Type 0 is expected on the password route and type 1 on the code route, two requests on each.
// Whether a sign-in was accepted is read from the answer's state field, and openId is checked only
// where state should be true.
TEST_F(Account, PasswordAndCodeLoginsAreSignedAndAnswered)
{
    struct Case
    {
        int type;
        QString account;
        QString secret;
        bool state;
    };
    // The first password holds "+", "=" and "/", which a form body could garble if they were not
    // escaped; what the school received is later compared with the same text.
    const QList<Case> cases = {
        {0, u"student01"_s, u"Secret+2024=/ok"_s, true},
        {0, u"student01"_s, u"wrong"_s, false},
        {1, u"13800000001"_s, u"246810"_s, true},
        {1, u"13800000001"_s, u"000000"_s, false},
    };
    for (const Case &c : cases) {
        const QJsonValue answer = await([&](QVSuccessBlock s, QVFailureBlock f) {
            QVNetwork::loginWithAccount(c.account, c.secret, c.type, s, f);
        });
        EXPECT_EQ(answer[u"state"_s].toBool(), c.state) << c.secret.toStdString();
        if (c.state)
            EXPECT_EQ(answer[u"objData"_s][u"openId"_s].toString(), u"10001"_s);
    }
    const auto byPassword = m_school->requests(u"/rest/auth/v1/accountLogon.do"_s);
    const auto byCode = m_school->requests(u"/rest/auth/v1/smsLogon.do"_s);
    ASSERT_EQ(byPassword.size(), 2);
    ASSERT_EQ(byCode.size(), 2);
    for (const auto &request : byPassword + byCode) {
        EXPECT_EQ(request.signatureValid, true) << request.signedText.toStdString();
        EXPECT_EQ(request.value(u"clientId"_s), m_app->clientID());
        EXPECT_EQ(request.value(u"appId"_s), m_config->appID());
    }
    EXPECT_EQ(byPassword[0].value(u"password"_s), u"Secret+2024=/ok"_s);
    EXPECT_EQ(byCode[0].value(u"verifyCode"_s), u"246810"_s);

    // Any other type sends nothing and calls no block.
    int blocks = 0;
    QVNetwork::loginWithAccount(
        u"a"_s, u"b"_s, 2, [&](const QJsonValue &) { ++blocks; }, [&](const QVNetworkError &) { ++blocks; });
    QVNetwork::sendVerifyCodeWithMobile(
        u"1"_s, u"x"_s, 2, [&](const QJsonValue &) { ++blocks; }, [&](const QVNetworkError &) { ++blocks; });
    // A block that must not run cannot be waited for. Instead a later request serves as a marker,
    // and once it has come through, the two calls with type 2 have had their chance.
    ASSERT_TRUE(waitForEarlierRequests());
    EXPECT_EQ(blocks, 0);
    // Four sign-ins and the marker make five, so neither call with type 2 reached the school.
    EXPECT_EQ(m_school->requests().size(), 5) << "the four sign-ins and the later version request";
}

// The code requests carry the captcha answer as imgVerifyVal but leave it out of the signed text,
// while interCode is both sent and signed for SMS and absent for voice.
TEST_F(Account, VerificationCodesSignEverythingButTheCaptchaAnswer)
{
    QByteArray picture;
    QVNetwork::registImgVerifyCodeSuccess([&](const QByteArray &bytes) { picture = bytes; },
                                          [](const QVNetworkError &) { ADD_FAILURE(); });
    ASSERT_TRUE(waitFor([&] { return !picture.isEmpty(); }));
    EXPECT_TRUE(picture.startsWith("\x89PNG"));
    EXPECT_EQ(m_school->requests(u"/rest/registImgVerifyCode.do"_s).value(0).value(u"clientId"_s),
              m_app->clientID());

    for (const int type : {0, 1}) {
        const QJsonValue answer = await([&](QVSuccessBlock s, QVFailureBlock f) {
            QVNetwork::sendVerifyCodeWithMobile(u"13800000001"_s, u"k7p2"_s, type, s, f);
        });
        EXPECT_TRUE(answer[u"state"_s].toBool()) << type;
    }
    // value(0) yields a default entry when a route received nothing, so a missing request shows up
    // as failed expectations instead of an index out of range.
    const auto sms = m_school->requests(u"/rest/common/v1/sendSmsVerifyCode.do"_s).value(0);
    const auto voice = m_school->requests(u"/rest/common/v1/sendVoiceVerifyCode.do"_s).value(0);
    EXPECT_EQ(sms.signatureValid, true);
    EXPECT_EQ(voice.signatureValid, true);
    EXPECT_EQ(sms.value(u"interCode"_s), u"86"_s);
    EXPECT_TRUE(sms.signedText.contains(u"interCode=86"_s));
    EXPECT_FALSE(voice.has(u"interCode"_s));
    EXPECT_EQ(sms.value(u"imgVerifyVal"_s), u"k7p2"_s);
    EXPECT_FALSE(sms.signedText.contains(u"imgVerifyVal"_s));

    // The captcha's bytes arrive even with an error status.
    m_school->setFault(u"/rest/registImgVerifyCode.do"_s, Fault{Fault::Kind::ServerError});
    QByteArray errorPage;
    QVNetwork::registImgVerifyCodeSuccess([&](const QByteArray &bytes) { errorPage = bytes; },
                                          [](const QVNetworkError &) { ADD_FAILURE(); });
    ASSERT_TRUE(waitFor([&] { return !errorPage.isEmpty(); }));
    EXPECT_TRUE(errorPage.contains("500"));
}

TEST_F(Account, LogLinesMaskCredentialsInParametersAndAnswers)
{
    // The sink refers to this stream without owning it, so the loggers are removed before the test
    // returns and destroys it.
    std::ostringstream lines;
    QVLog::logLevelAll();
    QVLog::addLogger(std::make_shared<spdlog::sinks::ostream_sink_mt>(lines));
    enter(u"10001"_s, u"5001"_s);
    await([](QVSuccessBlock s, QVFailureBlock f) {
        QVNetwork::loginWithAccount(u"student01"_s, u"wrong+pw"_s, 0, s, f);
    });
    await([](QVSuccessBlock s, QVFailureBlock f) { QVNetwork::loginAuthSuccess(s, f); });
    await([](QVSuccessBlock s, QVFailureBlock f) { QVNetwork::getUserInfoWithOpenID(u"10001"_s, s, f); });
    // The forced error brings out the failure line, which carries address, parameters and error
    // and so has more places where a credential could appear.
    m_school->setFault(u"/rest/v1/channel/{id}"_s, Fault{Fault::Kind::ServerError});
    await([](QVSuccessBlock s, QVFailureBlock f) { QVNetwork::getChannelInfoSuccess(s, f); });
    ASSERT_TRUE(QVLog::flush());
    QVLog::removeAllLoggers();
    QVLog::logLevelOff();

    const QString text = QString::fromStdString(lines.str());
    // These labels prove that the four operations did write lines. Without them an empty log would
    // pass the search for secrets below.
    EXPECT_TRUE(text.contains(u"登陆失败"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"登录鉴权"_s));
    EXPECT_TRUE(text.contains(u"获取用户信息"_s));
    EXPECT_TRUE(text.contains(u"获取频道信息失败"_s));
    for (const QString &secret : {u"wrong+pw"_s, u"sess-10001"_s, u"tok-10001"_s, u"im-10001"_s,
                                  u"ali-10001"_s, u"yy-10001"_s, u"c2FsdC0xMDAwMQ=="_s})
        EXPECT_FALSE(text.contains(secret)) << secret.toStdString();
}

TEST_F(Account, UsageEventsAreSignedOverTheirFirstFourFieldsOnly)
{
    enter(u"10001"_s, u"5001"_s);
    QVNetwork::layingEggs(u"举手"_s);
    // Waiting here before the next event is sent fixes the order of arrival, so events[0] is the
    // known name and events[1] the unknown one.
    ASSERT_TRUE(waitForRoute(u"/rest/v1/userBehavior/insertUserBehavior"_s, 1));
    auto channel = std::make_shared<QVChannelModel>();
    channel->name = u"日语初级 第3课"_s;
    m_app->setChannelInfo(channel);
    QVNetwork::layingEggs(u"没有这个事件"_s);
    ASSERT_TRUE(waitForRoute(u"/rest/v1/userBehavior/insertUserBehavior"_s, 2));

    const auto events = m_school->requests(u"/rest/v1/userBehavior/insertUserBehavior"_s);
    const auto &known = events[0];
    EXPECT_EQ(known.signatureValid, true);
    // Four "&" part the signed text into five pieces: four fields ending with eventId=5006, and
    // what is signed after them. Signing deviceInfo or openId as well would raise the count.
    EXPECT_EQ(known.signedText.count(u'&'), 4) << known.signedText.toStdString();
    EXPECT_TRUE(known.signedText.startsWith(u"appId="_s));
    EXPECT_TRUE(known.signedText.contains(u"&eventId=5006&"_s)) << known.signedText.toStdString();
    EXPECT_EQ(known.value(u"deviceInfo"_s), m_app->deviceModel());
    EXPECT_EQ(known.value(u"systemInfo"_s), m_app->systemVersion());
    EXPECT_EQ(known.value(u"appVersion"_s), QVApp::appVersion());
    EXPECT_EQ(known.value(u"source"_s), u"5"_s);
    EXPECT_EQ(known.value(u"osType"_s), u"4"_s);
    EXPECT_EQ(known.value(u"openId"_s), u"10001"_s);
    EXPECT_FALSE(known.has(u"behaviorContent"_s));

    const auto &unknown = events[1];
    EXPECT_EQ(unknown.signatureValid, true);
    // A name without an event number is sent without eventId; its details travel as JSON text in
    // the single field behaviorContent, here lesson 5001 and the name set above.
    EXPECT_FALSE(unknown.has(u"eventId"_s));
    const QJsonObject content =
        QJsonDocument::fromJson(unknown.value(u"behaviorContent"_s).toUtf8()).object();
    EXPECT_EQ(content.value(u"channelID"_s).toString(), u"5001"_s);
    EXPECT_EQ(content.value(u"channelName"_s).toString(), u"日语初级 第3课"_s);

    // With this setting false the call sends nothing, so after the marker request the route still
    // counts the two events from before.
    m_app->userDefaults().setValue(u"LayingEggs"_s, false);
    QVNetwork::layingEggs(u"举手"_s);
    ASSERT_TRUE(waitForEarlierRequests());
    EXPECT_EQ(m_school->requests(u"/rest/v1/userBehavior/insertUserBehavior"_s).size(), 2);
}

TEST_F(Account, VersionAndRecordsCarryTheirFieldsUnderTheSignature)
{
    enter(u"20001"_s, u"5001"_s);
    const QJsonValue version =
        await([](QVSuccessBlock s, QVFailureBlock f) { QVNetwork::updateWithSuccess(s, f); });
    EXPECT_EQ(version[u"objData"_s][u"version"_s].toString(), u"1.2.0"_s);
    await(
        [](QVSuccessBlock s, QVFailureBlock f) { QVNetwork::postSaveCpuUsageRecordWithCPUUsage(85, s, f); });
    await([](QVSuccessBlock s, QVFailureBlock f) { QVNetwork::postSaveDelayRecordWithLAG(250, s, f); });
    await([](QVSuccessBlock s, QVFailureBlock f) { QVNetwork::logoutSuccess(s, f); });

    const auto update = m_school->requests(u"/rest/v1/appVersion/getNewestVersionV2"_s).value(0);
    EXPECT_EQ(update.signatureValid, true);
    // The trailing "&" pins the whole value: appPlatform=20 would not match, and a further signed
    // piece must follow.
    EXPECT_TRUE(update.signedText.contains(u"appPlatform=2&"_s));
    EXPECT_EQ(update.value(u"version"_s), QVApp::appVersion());
    const auto cpu = m_school->requests(u"/rest/v1/channel/saveCpuUsageRecord"_s).value(0);
    const auto delay = m_school->requests(u"/rest/v1/channel/saveDelayRecord"_s).value(0);
    // The two records leave out clientId, unlike the sign-in requests, and name user 20001 as
    // anchorId and lesson 5001 as channelId, the ids given to enter().
    for (const auto &record : {cpu, delay}) {
        EXPECT_EQ(record.signatureValid, true);
        EXPECT_FALSE(record.has(u"clientId"_s));
        EXPECT_EQ(record.value(u"anchorId"_s), u"20001"_s);
        EXPECT_EQ(record.value(u"channelId"_s), u"5001"_s);
        // Anchored at both ends, the pattern wants four year digits and two for each other part,
        // so milliseconds, a zone suffix or a missing leading zero would fail.
        EXPECT_TRUE(QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"_s)
                        .match(record.value(u"clientTime"_s))
                        .hasMatch());
    }
    EXPECT_EQ(cpu.value(u"cpuUsage"_s), u"85"_s);
    EXPECT_EQ(delay.value(u"delay"_s), u"250"_s);
    EXPECT_EQ(m_school->requests(u"/rest/auth/v1/logout.do"_s).value(0).signatureValid, true);
}

} // namespace
