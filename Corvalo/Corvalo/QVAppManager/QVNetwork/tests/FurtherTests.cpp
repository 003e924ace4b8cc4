// The operations that no window calls yet, checked against the stand-in school.
#include "SchoolFixture.h"

#include "Corvalo/Models/QVChannelModel.h"
#include "QVLog.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>

#include <spdlog/sinks/ostream_sink.h>

#include <sstream>

using namespace Qt::StringLiterals;
using school::Fault;

namespace {

// These tests run courseware, upload, media and live recording operations for a user who has
// already entered a channel, and check the routes, parameters and blocks that result. SetUp
// supplies the state the operations read: user 10001, channel 5001 and a channel model with its
// own appID. Those values come back in the recorded requests, for example as
// "/live-app-5001/5001". Requests run on the event loop, so a test waits for its answers before it
// reads the records. The signature helpers at the end are plain functions and need no fixture.
class Further : public SchoolTest
{
protected:
    void SetUp() override
    {
        SchoolTest::SetUp();
        enter(u"10001"_s, u"5001"_s);
        auto channel = std::make_shared<QVChannelModel>();
        channel->appID = u"live-app-5001"_s;
        m_app->setChannelInfo(channel);
    }

    // Gives the full path of a new file in the test's directory. The QFile closes when it goes out
    // of scope, so the bytes are on disk before a caller uploads them.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
};

TEST_F(Further, CoursewareListsSendTheRightOriginalType)
{
    // Only 2 is passed on as "2"; 0, 1 and 3 are all sent as "1".
    const QList<QPair<int, QString>> cases = {{0, u"1"_s}, {1, u"1"_s}, {2, u"2"_s}, {3, u"1"_s}};
    int answers = 0;
    for (const auto &[original, sent] : cases) {
        const int before = answers;
        QVNetwork::getCoursewareListWithResourceType(
            0, original, [&](const QJsonValue &) { ++answers; },
            [](const QVNetworkError &) { ADD_FAILURE(); });
        // Waiting in each pass keeps the requests apart, so that last() below is the one this pass
        // made.
        ASSERT_TRUE(waitFor([&] { return answers > before; }));
        EXPECT_EQ(m_school->requests(u"/rest/v1/oss/sources/upload/list"_s).last().value(u"originalType"_s),
                  sent)
            << original;
    }
    QVNetwork::getCoursewareListWithResourceType(
        1, 0, [&](const QJsonValue &) { ++answers; }, [](const QVNetworkError &) { ADD_FAILURE(); });
    // Type 2 is no known list: it calls neither block and sends nothing. The four passes and type
    // 1 make the five answers.
    QVNetwork::getCoursewareListWithResourceType(
        2, 0, [&](const QJsonValue &) { ADD_FAILURE(); }, [](const QVNetworkError &) { ADD_FAILURE(); });
    ASSERT_TRUE(waitFor([&] { return answers == 5; }));
    // A stray request for type 2 would have been recorded by the time this later one is answered,
    // and the total below would then be seven.
    ASSERT_TRUE(waitForEarlierRequests());
    EXPECT_EQ(m_school->requests().size(), 6) << "five lists and the later version request";
    EXPECT_EQ(
        m_school->requests(u"/rest/v1/oss/sources/channel/upload/list"_s).value(0).value(u"channelID"_s),
        u"5001"_s);
}

TEST_F(Further, CoursewareListLogLinesReadAsGiven)
{
    std::ostringstream lines;
    QVLog::logLevelAll();
    // The sink keeps a reference to the stream and not a copy, so it has to be removed before the
    // stream goes out of scope.
    QVLog::addLogger(std::make_shared<spdlog::sinks::ostream_sink_mt>(lines));
    int answers = 0;
    for (int type : {0, 1})
        QVNetwork::getCoursewareListWithResourceType(
            type, 1, [&](const QJsonValue &) { ++answers; }, [](const QVNetworkError &) { ADD_FAILURE(); });
    // The result is stored and asserted only after the loggers are gone. An ASSERT here would
    // leave the test early, with a logger still writing to a dead stream.
    const bool answered = waitFor([&] { return answers == 2; });
    // The text is read only after a flush, since lines may still be on their way to the sink.
    EXPECT_TRUE(QVLog::flush());
    QVLog::removeAllLoggers();
    QVLog::logLevelOff();
    ASSERT_TRUE(answered);
    const QString text = QString::fromStdString(lines.str());
    // The user's list has a comma before its answer, the channel's none.
    const auto beforeAnswer = [&text](const QString &kind) {
        // Finds the entry for one kind of list, then the first answer mark after it, and returns
        // the single character before that mark: "…, 结果：" gives "," and "…} 结果：" gives "}". If
        // either is missing the result is a null string, which matches neither expectation.
        const qsizetype line = text.indexOf(u"获取'"_s + kind + u"'课件列表："_s);
        const qsizetype answer = text.indexOf(u" 结果："_s, line);
        return line >= 0 && answer > line ? text.mid(answer - 1, 1) : QString();
    };
    EXPECT_EQ(beforeAnswer(u"用户"_s), u","_s) << lines.str();
    EXPECT_EQ(beforeAnswer(u"频道"_s), u"}"_s) << lines.str();
}

// The extension is compared with its case: pages.zip goes to the zip route, while slides.PPT is
// not taken for ppt. For the latter no request goes out and neither block runs.
TEST_F(Further, MultipartUploadChoosesTheRouteByExactExtension)
{
    const QString zip = writeFile(u"pages.zip"_s, QByteArray(4096, 'z'));
    const QString upper = writeFile(u"slides.PPT"_s, QByteArray("ppt"));
    QJsonValue answer(QJsonValue::Undefined);
    qint64 sent = 0;
    QVNetwork::ossUploadFile(
        zip, [&](qint64 done, qint64) { sent = done; }, [&](const QJsonValue &a) { answer = a; },
        [](const std::optional<QVNetworkError> &) { ADD_FAILURE(); });
    QVNetwork::ossUploadFile(
        upper, nullptr, [](const QJsonValue &) { ADD_FAILURE(); },
        [](const std::optional<QVNetworkError> &) { ADD_FAILURE(); });
    ASSERT_TRUE(waitFor([&] { return !answer.isUndefined(); }));
    EXPECT_TRUE(answer[u"state"_s].toBool());
    // Progress counts the whole multipart body, so the part headers and boundaries push it past
    // the 4096 bytes of the file.
    EXPECT_GT(sent, 4096);
    const auto recorded = m_school->requests(u"/rest/v1/oss/zip/upload"_s);
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorded[0].value(u"uploadSource"_s), u"2"_s);
    EXPECT_EQ(recorded[0].parts.last().fileName, u"pages.zip"_s);
    EXPECT_EQ(recorded[0].parts.last().contentType, QByteArray("application/zip"));
    EXPECT_TRUE(m_school->requests(u"/rest/v1/oss/ppt/upload"_s).isEmpty());

    // A refusal reaches failure without an error object.
    m_school->setFault(u"/rest/v1/oss/zip/upload"_s, Fault{Fault::Kind::Refuse});
    // The outer optional tells whether the block ran, the inner one whether it was given an error.
    // A single optional could not tell a failure without an error from no call at all.
    std::optional<std::optional<QVNetworkError>> failure;
    QVNetwork::ossUploadFile(
        zip, nullptr, [](const QJsonValue &) { ADD_FAILURE(); },
        [&](const std::optional<QVNetworkError> &error) { failure = error; });
    ASSERT_TRUE(waitFor([&] { return failure.has_value(); }));
    EXPECT_FALSE(failure->has_value());
}

// Five operations run side by side, and any failure names itself through the shared block. Only
// the answers that are looked at later are kept.
TEST_F(Further, MediaListsThumbnailsDeletionStreamingAndFlowers)
{
    int answers = 0;
    QJsonValue thumbs, flowers, deletion;
    const auto fail = [](const QVNetworkError &e) { ADD_FAILURE() << e.localizedDescription.toStdString(); };
    QVNetwork::getMediaFileList([&](const QJsonValue &) { ++answers; }, fail);
    QVNetwork::getMediaThumbListWithCoursewareID(
        u"cw-9"_s,
        [&](const QJsonValue &a) {
            thumbs = a;
            ++answers;
        },
        fail);
    QVNetwork::ossDeleteUploadRecordId(
        77,
        [&](const QJsonValue &a) {
            deletion = a;
            ++answers;
        },
        fail);
    QVNetwork::getStreamingAddressWithSuccess([&](const QJsonValue &) { ++answers; }, fail);
    QVNetwork::getReceivedFlowerCountWithSuccess(
        [&](const QJsonValue &a) {
            flowers = a;
            ++answers;
        },
        fail);
    ASSERT_TRUE(waitFor([&] { return answers == 5; }));

    // The school groups its records by route pattern, so the lookup uses {id} and the recorded
    // path shows the channel that was filled in.
    EXPECT_EQ(m_school->requests(u"/rest/v1/channel/channelCourseware/{id}"_s).value(0).path,
              u"/rest/v1/channel/channelCourseware/5001"_s);
    const auto thumb = m_school->requests(u"/op/gf/webapi/getScenes"_s).value(0);
    // The thumbnail request is the one here that has to stay on plain HTTP.
    EXPECT_FALSE(thumb.tls);
    EXPECT_TRUE(thumbs[u"state"_s].toBool());
    // The sign is the lower-case hex SHA-1 of a fixed prefix joined directly to the courseware id,
    // with no separator.
    EXPECT_EQ(thumb.value(u"sign"_s),
              QString::fromLatin1(QCryptographicHash::hash("corvalocw-9", QCryptographicHash::Sha1).toHex()));
    EXPECT_FALSE(deletion[u"state"_s].toBool()); // no such record: still the success block
    // The url to be authorised is a slash, the channel model's appID, another slash and the
    // channel id.
    EXPECT_EQ(m_school->requests(u"/rest/v1/app/channelAuth/getAuthKey"_s).value(0).value(u"url"_s),
              u"/live-app-5001/5001"_s);
    EXPECT_EQ(flowers[u"objData"_s].toInt(), 12);
    EXPECT_EQ(m_school->requests(u"/sendGift/getFlowersTotalNum"_s).value(0).signatureValid, true);
}

TEST_F(Further, LiveRecordingNeedsItsAccountAndSignsWithHmac)
{
    std::optional<QVNetworkError> error;
    // No liveRecording account is configured yet, so the call has to fail with NotConfigured
    // before anything is sent.
    QVNetwork::configureALiLiveWithSuccess([](const QJsonValue &) { ADD_FAILURE(); },
                                           [&](const QVNetworkError &e) { error = e; });
    ASSERT_TRUE(waitFor([&] { return error.has_value(); }));
    EXPECT_EQ(error->code, QVNetworkError::NotConfigured);
    EXPECT_TRUE(m_school->requests().isEmpty());

    // The current config is replaced by one that has the account, and the same call then goes
    // through.
    QVConfig::setCurrent(std::make_shared<const QVConfig>(m_config->withValue(
        u"liveRecording"_s, QJsonObject{{u"accessKeyId"_s, u"LTAIstandin00001"_s},
                                        {u"accessKeySecret"_s, u"standinSecret0000000000000001"_s},
                                        {u"transcodeGroupId"_s, u"0123456789abcdef0123456789abcdef"_s},
                                        {u"domainName"_s, u"live.school.test"_s}})));
    QJsonValue answer(QJsonValue::Undefined);
    QVNetwork::configureALiLiveWithSuccess(
        [&](const QJsonValue &a) { answer = a; },
        [](const QVNetworkError &e) { ADD_FAILURE() << e.localizedDescription.toStdString(); });
    ASSERT_TRUE(waitFor([&] { return !answer.isUndefined(); }));
    EXPECT_TRUE(answer.toObject().contains(u"RequestId"_s));
    const auto request = m_school->requests(u"/#live"_s).value(0);
    EXPECT_EQ(request.value(u"StreamName"_s), u"5001"_s);
    EXPECT_EQ(request.value(u"AppName"_s), u"live-app-5001"_s);
    // The body is empty, so the parameters travel in the query of the address.
    EXPECT_TRUE(request.body.isEmpty());
}

TEST(LiveSignatureHelpers, EncodingUuidAndTimeStampForms)
{
    // The space becomes %20 and not a plus, the asterisk is escaped, the tilde is kept, and é is
    // escaped as its two UTF-8 bytes.
    EXPECT_EQ(QVNetwork::percentEncode(u"a b*~/é"_s), u"a%20b%2A~%2F%C3%A9"_s);
    // Names are sorted before joining, values are encoded ("1 1" gives 1%201), and the number 3 is
    // written as text.
    EXPECT_EQ(QVNetwork::getParamsString({{u"b"_s, u"2"_s}, {u"A"_s, u"1 1"_s}, {u"c"_s, 3}}),
              u"A=1%201&b=2&c=3"_s);
    // The pattern wants upper-case digits and no braces, which differs from what QUuid::toString
    // gives by default.
    EXPECT_TRUE(QRegularExpression(u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s)
                    .match(QVNetwork::randomUUID())
                    .hasMatch());
    // The form is UTC with whole seconds: milliseconds or a numeric offset would not match.
    EXPECT_TRUE(QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"_s)
                    .match(QVNetwork::timeStamp())
                    .hasMatch());
    // printf '%s' 'data' | openssl dgst -sha1 -hmac 'key' -binary | base64
    EXPECT_EQ(QVNetwork::hmacSha1(u"key"_s, u"data"_s), u"EEFSxb/coHvGM+69RhmfAlXJ9J0="_s);
}

} // namespace
