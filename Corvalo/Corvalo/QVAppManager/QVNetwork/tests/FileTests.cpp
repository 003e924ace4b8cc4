// Downloads, uploads to the object storage, courseware and stream addresses.
#include "SchoolFixture.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;
using school::Fault;

namespace {

class Files : public SchoolTest
{
protected:
    QString https(const QString &path) const { return u"https://"_s + m_https + path; }
};

TEST_F(Files, DownloadReportsProgressAndSavesUnderTheLastComponentWithoutQuery)
{
    QByteArray body(4 * 1024 * 1024, Qt::Uninitialized);
    // The pattern repeats every 251 bytes, which shares no factor with power-of-two buffer sizes,
    // so a lost, doubled or swapped chunk changes the comparison below. Byte 9, for example, is
    // 279 % 251 = 28.
    for (qsizetype i = 0; i < body.size(); ++i)
        body[i] = char(i * 31 % 251);
    m_school->putFile(u"/courseware/b.zip"_s, body);

    QList<QPair<qint64, qint64>> progress;
    QString saved;
    int failures = 0;
    // The address is deliberately plain http with a query: the checks below expect the request
    // over TLS and the file name b.zip without "?x=1".
    const auto task = QVNetwork::downWithURL(
        u"http://"_s + m_https + u"/courseware/b.zip?x=1"_s, QString(),
        [&](qint64 done, qint64 total) {
            progress.append({done, total});
        },
        [&](const QString &path) { saved = path; },
        [&](const std::optional<QVNetworkError> &) { ++failures; });
    ASSERT_TRUE(task);
    // Waiting for either block lets a failed download end the wait early, and the failure count
    // below then shows the cause.
    ASSERT_TRUE(waitFor([&] { return !saved.isEmpty() || failures > 0; }));
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(saved, QDir(m_app->cachesPath()).filePath(u"b.zip"_s));
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), body);
    ASSERT_FALSE(progress.isEmpty());
    // The last report has to be complete, here (4194304, 4194304).
    EXPECT_EQ(progress.last(), (QPair<qint64, qint64>{body.size(), body.size()}));
    // Equal neighbours are allowed; only a step backwards fails.
    for (qsizetype i = 1; i < progress.size(); ++i)
        EXPECT_GE(progress[i].first, progress[i - 1].first);
    // The exact listing also proves that no partial or temporary file stays beside the finished
    // one.
    EXPECT_EQ(QDir(m_app->cachesPath()).entryList(QDir::Files), QStringList{u"b.zip"_s});
    EXPECT_TRUE(m_school->requests(u"/files"_s).value(0).tls);
}

// Each address lacks a usable last component: it is empty, ends in a slash, has no path, or is or
// decodes to something with dot segments. "..%2F..%2Fevil.sh" counts as one component until
// decoding turns it into "../../evil.sh", so a check made before decoding would miss it.
TEST_F(Files, UnusableDownloadNamesAndEmptyAddressesFailAtOnce)
{
    const QStringList refused = {u""_s,
                                 https(u"/files/..%2F..%2Fevil.sh"_s),
                                 https(u"/files/.."_s),
                                 https(u"/files/%2E%2E"_s),
                                 https(u"/files/"_s),
                                 u"https://"_s + m_https};
    for (const QString &url : refused) {
        int failures = 0;
        bool hadError = false;
        // No wait is needed here: the failure block has to run inside the call, and the task that
        // comes back is null.
        const auto task = QVNetwork::downWithURL(
            url, QString(), nullptr, [](const QString &) { ADD_FAILURE(); },
            [&](const std::optional<QVNetworkError> &error) {
                ++failures;
                hadError = error.has_value();
            });
        EXPECT_FALSE(task) << url.toStdString();
        EXPECT_EQ(failures, 1) << url.toStdString(); // before returning
        // An empty address fails without an error object, while the other refused addresses supply
        // one. Callers have to check the optional before reading it.
        EXPECT_EQ(hadError, !url.isEmpty()) << url.toStdString();
    }
    ASSERT_TRUE(waitForEarlierRequests());
    // The version request comes from waitForEarlierRequests, so a total of one means that none of
    // the refused addresses reached the school.
    EXPECT_EQ(m_school->requests().size(), 1) << "only the later version request";
    EXPECT_TRUE(QDir(m_dir.path()).entryList({u"evil*"_s}).isEmpty());
}

TEST_F(Files, AFailedDownloadLeavesNoFileBehind)
{
    // The fault is set on the /files route, under which the school serves whatever putFile stored,
    // and not on the courseware path.
    m_school->setFault(u"/files"_s, Fault{Fault::Kind::Drop});
    m_school->putFile(u"/courseware/c.zip"_s, QByteArray(1024, 'c'));
    std::optional<QVNetworkError> error;
    int failures = 0;
    QVNetwork::downWithURL(
        https(u"/courseware/c.zip"_s), QString(), nullptr, [](const QString &) { ADD_FAILURE(); },
        [&](const std::optional<QVNetworkError> &e) {
            error = e;
            ++failures;
        });
    ASSERT_TRUE(waitFor([&] { return failures > 0; }));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, QVNetworkError::Transport);
    // QDir::Hidden is included so that a leftover temporary file with a leading dot would be found
    // too.
    EXPECT_TRUE(QDir(m_app->cachesPath()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// An upload takes two requests: one to the school for a token that names the bucket, then a
// multipart one to the storage. Both are checked from the records once the answer has arrived.
TEST_F(Files, UploadPutsTheDataUnderTheKeyWithAnIssuedToken)
{
    QJsonObject answer;
    double lastProgress = 0;
    int failures = 0;
    QVUploadOption option;
    option.mimeType = u"image/png"_s;
    // Despite its name, percent is a fraction: a finished upload reports 1.0, not 100.
    option.progressHandler = [&](const QString &key, double percent) {
        EXPECT_EQ(key, u"chat/10001/1.png"_s);
        lastProgress = percent;
    };
    const QByteArray data(64 * 1024, 'p');
    QVNetwork::uploadFile(
        data, u"chat/10001/1.png"_s, [&](const QJsonObject &a) { answer = a; },
        [&](const QVNetworkError &) { ++failures; }, option);
    ASSERT_TRUE(waitFor([&] { return !answer.isEmpty() || failures > 0; }));
    EXPECT_EQ(answer.value(u"key"_s).toString(), u"chat/10001/1.png"_s);
    // The storage keeps the object under the key with a slash in front.
    EXPECT_EQ(m_school->file(u"/chat/10001/1.png"_s), data);
    EXPECT_DOUBLE_EQ(lastProgress, 1.0);
    const auto token = m_school->requests(u"/rest/v1/qiniu/getToken"_s);
    ASSERT_EQ(token.size(), 1);
    EXPECT_EQ(token[0].value(u"bucketName"_s), u"corvalo"_s);
    const auto put = m_school->requests(u"/#storage"_s);
    ASSERT_EQ(put.size(), 1);
    // The file is the last part of the multipart body, and option.mimeType becomes that part's
    // content type.
    EXPECT_EQ(put[0].parts.last().contentType, QByteArray("image/png"));
}

// The rows fail an upload at either step. A refused token gives Refused, a server error on the
// token route gives Transport, and an HTML page from the storage gives BadAnswer.
TEST_F(Files, ARefusedTokenOrPutReachesFailure)
{
    struct Case
    {
        QString route;
        Fault::Kind kind;
        QVNetworkError::Code code;
    };
    const QList<Case> cases = {
        {u"/rest/v1/qiniu/getToken"_s, Fault::Kind::Refuse, QVNetworkError::Refused},
        {u"/rest/v1/qiniu/getToken"_s, Fault::Kind::ServerError, QVNetworkError::Transport},
        {u"/#storage"_s, Fault::Kind::Html, QVNetworkError::BadAnswer},
    };
    for (const Case &c : cases) {
        // Without this the token fault of the second row would still stand in the third, and the
        // upload would never get as far as the storage.
        m_school->clearFaults();
        m_school->setFault(c.route, Fault{c.kind});
        std::optional<QVNetworkError> error;
        QVNetwork::uploadFile(
            QByteArray("x"), u"logs/a.zip"_s, [](const QJsonObject &) { ADD_FAILURE(); },
            [&](const QVNetworkError &e) { error = e; });
        ASSERT_TRUE(waitFor([&] { return error.has_value(); })) << c.route.toStdString();
        EXPECT_EQ(error->code, c.code) << c.route.toStdString();
    }
    // The storage's own refusal carries its "error".
    m_school->clearFaults();
    std::optional<QVNetworkError> error;
    // No fault is set now: the token is issued, and the storage itself turns down the empty data
    // and key.
    QVNetwork::uploadFile(
        QByteArray(), QString(), [](const QJsonObject &) { ADD_FAILURE(); },
        [&](const QVNetworkError &e) { error = e; });
    ASSERT_TRUE(waitFor([&] { return error.has_value(); }));
    EXPECT_EQ(error->localizedDescription, u"file or key is missing"_s);
}

TEST_F(Files, CoursewareAddressFollowsTheRegionAndARefusalFails)
{
    enter(u"10001"_s, u"5001"_s);
    // Country 0 has to use the plain route and country 3 the one with /global/ in it. The counts
    // after the loop show that each route was asked exactly once.
    for (const qint64 country : {0, 3}) {
        m_app->setCountry(country);
        // Starting from Undefined separates "no answer yet" from any JSON value an answer can
        // hold, null included.
        QJsonValue address(QJsonValue::Undefined);
        QVNetwork::getZipURLWithFileStoreageURL(
            u"https://files.school.test/ppt/第3课 a.zip"_s, [&](const QJsonValue &a) { address = a; },
            [](const QVNetworkError &) { ADD_FAILURE(); });
        ASSERT_TRUE(waitFor([&] { return !address.isUndefined(); }));
        EXPECT_EQ(address.toString().contains(u"/global/"_s), country != 0)
            << address.toString().toStdString();
    }
    EXPECT_EQ(m_school->requests(u"/rest/v1/oss/obtain/accessible/source"_s).size(), 1);
    EXPECT_EQ(m_school->requests(u"/rest/v1/oss/obtain/global/accessible/source"_s).size(), 1);

    // Country 3 is still set from the loop, so without this reset the request would go to the
    // global route and miss the fault.
    m_app->setCountry(0);
    m_school->setFault(u"/rest/v1/oss/obtain/accessible/source"_s, Fault{Fault::Kind::Refuse});
    std::optional<QVNetworkError> error;
    QVNetwork::getZipURLWithFileStoreageURL(
        u"https://files.school.test/a.zip"_s, [](const QJsonValue &) { ADD_FAILURE(); },
        [&](const QVNetworkError &e) { error = e; });
    ASSERT_TRUE(waitFor([&] { return error.has_value(); }));
    // Unlike a bare GET, which hands a refusal to the success block, this operation turns it into
    // a failure with the code Refused.
    EXPECT_EQ(error->code, QVNetworkError::Refused);
}

TEST_F(Files, StreamRequestsCarryAgreementTypeOnlyForThePullStream)
{
    enter(u"10001"_s, u"5001"_s);
    int answers = 0;
    // Both requests are under way together and may be answered in either order, so the test waits
    // for the count and finds each request by its route.
    for (const int type : {0, 1})
        QVNetwork::getStreamUrlWithType(
            type, [&](const QJsonValue &) { ++answers; }, [](const QVNetworkError &) { ADD_FAILURE(); });
    ASSERT_TRUE(waitFor([&] { return answers == 2; }));
    const auto pull = m_school->requests(u"/rest/v1/app/channelAuth/getBroadcastStreamUrl"_s);
    const auto push = m_school->requests(u"/rest/v1/app/channelAuth/getPushStreamUrl"_s);
    ASSERT_EQ(pull.size(), 1);
    ASSERT_EQ(push.size(), 1);
    EXPECT_EQ(pull[0].value(u"agreementType"_s), u"1"_s);
    EXPECT_FALSE(push[0].has(u"agreementType"_s));
    EXPECT_EQ(push[0].value(u"appID"_s), m_config->appID());
}

} // namespace
