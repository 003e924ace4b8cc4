// The stand-in school checked on its own, with a bare QNetworkAccessManager as the client.
#include "School.h"
#include "SchoolRoutes.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace school;
using namespace Qt::StringLiterals;

namespace {

const QString kAppKey = u"sZ8mW4nIj4Ad1Rd4Uz6Do2"_s;
const QString kAppID = u"5f0c8e2a9b7d4c31a6e8f20d4b9c7a13"_s;

TEST(SchoolSigning, SignedTextAndDigestMatchTheRule)
{
    struct Case
    {
        Params params;
        QStringList excluded;
        QString text;
        QString md5; // printf '%s' u"<text>"_s | md5sum
    };
    // The expected texts show the rule: parameters are sorted by name, an empty value leaves the
    // bare name without "=", "sign" and the excluded names are dropped, and the key comes last. In
    // the third case "Account" sorts before "st", while "sign" goes without being listed as
    // excluded. With no parameters the text still begins with "&key=".
    const QList<Case> cases = {
        {{{u"st"_s, u"1700000000000"_s},
          {u"mobile"_s, u"13800000001"_s},
          {u"appId"_s, kAppID},
          {u"clientId"_s, u""_s}},
         {},
         u"appId=5f0c8e2a9b7d4c31a6e8f20d4b9c7a13&clientId&mobile=13800000001&st=1700000000000&key=sZ8mW4nIj4Ad1Rd4Uz6Do2"_s,
         u"310101d5ccacd14bada78ed47e48f65b"_s},
        {{}, {}, u"&key=sZ8mW4nIj4Ad1Rd4Uz6Do2"_s, u"415cc854e3468c150801ffc1cf5c1298"_s},
        {{{u"st"_s, u"1"_s}, {u"imgVerifyVal"_s, u"k7p2"_s}, {u"sign"_s, u"x"_s}, {u"Account"_s, u"a"_s}},
         {u"imgVerifyVal"_s},
         u"Account=a&st=1&key=sZ8mW4nIj4Ad1Rd4Uz6Do2"_s,
         u""_s},
    };
    for (const Case &c : cases) {
        const QString text = schoolSignedText(c.params, c.excluded, kAppKey);
        EXPECT_EQ(text, c.text);
        // An empty digest means that only the signed text is compared for that case.
        if (!c.md5.isEmpty()) {
            EXPECT_EQ(schoolMd5(text), c.md5) << text.toStdString();
        }
    }
}

TEST(SchoolHttp, FormDecodingFollowsTheStandard)
{
    // A plus sign means a space, while %2B is a real plus, so splitting on "&" and "=" has to come
    // before decoding. A name without "=" and one with nothing after it both get an empty value,
    // and the parameters keep their order.
    const Params params = decodeForm("a=1+2&b=%2B%3D%26%2F&c&d=%E6%9D%8E&e=");
    ASSERT_EQ(params.size(), 5);
    EXPECT_EQ(params[0], (QPair<QString, QString>{u"a"_s, u"1 2"_s}));
    EXPECT_EQ(params[1], (QPair<QString, QString>{u"b"_s, u"+=&/"_s}));
    EXPECT_EQ(params[2], (QPair<QString, QString>{u"c"_s, u""_s}));
    EXPECT_EQ(params[3], (QPair<QString, QString>{u"d"_s, u"李"_s}));
    EXPECT_EQ(params[4], (QPair<QString, QString>{u"e"_s, u""_s}));
}

TEST(SchoolHttp, ParserReadsPipelinedRequestsAndRejectsOversizedBodies)
{
    HttpParser parser;
    // Content-Length 3 ends the first body after "abc", and the GET that follows belongs to the
    // next request. That one has no blank line yet, so the parser has to hold it until the next
    // feed completes it.
    parser.feed("POST /x?q=1 HTTP/1.1\r\nContent-Length: 3\r\nContent-Type: a\r\n\r\nabcGET /y HTTP/1.1\r\n");
    const auto first = parser.next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->path, u"/x"_s);
    EXPECT_EQ(first->body, "abc");
    // The header was sent as "Content-Type", so the lookup has to ignore case.
    EXPECT_EQ(first->header("CONTENT-TYPE"), "a");
    EXPECT_FALSE(parser.next());
    parser.feed("\r\n");
    const auto second = parser.next();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->path, u"/y"_s);

    HttpParser big;
    big.feed("POST / HTTP/1.1\r\nContent-Length: 999999999999\r\n\r\n");
    // The announced length alone is enough to reject the request, before any body arrives. An
    // empty result can also mean an incomplete request, and failed() tells the two apart.
    EXPECT_FALSE(big.next());
    EXPECT_TRUE(big.failed());
}

TEST(SchoolHttp, MultipartPartsKeepNamesFileNamesAndBytes)
{
    // The file's bytes contain a line starting with "--x", which resembles a delimiter but isn't
    // "--XyZ", so it has to stay in the data. The line break before the real delimiter does not
    // belong to the part.
    const QByteArray body = "--XyZ\r\nContent-Disposition: form-data; name=\"token\"\r\n\r\nt-1\r\n"
                            "--XyZ\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.png\"\r\n"
                            "Content-Type: image/png\r\n\r\n\x89PNG\r\n--x\r\n--XyZ--\r\n";
    const auto parts = parseMultipart(body, "multipart/form-data; boundary=\"XyZ\"");
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 2);
    EXPECT_EQ(parts->at(0).name, u"token"_s);
    EXPECT_EQ(parts->at(0).data, QByteArray("t-1"));
    EXPECT_EQ(parts->at(1).fileName, u"a.png"_s);
    EXPECT_EQ(parts->at(1).data, "\x89PNG\r\n--x");
    // A body without the boundary gives no result at all, as opposed to an empty list.
    EXPECT_FALSE(parseMultipart("garbage", "multipart/form-data; boundary=XyZ"));
}

// A school on its own loopback address with a fresh test CA, and a client that trusts only that CA.
class SchoolServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        auto ca = SchoolCA::ensure(m_dir.filePath(u"ca/ca.pem"_s));
        ASSERT_TRUE(ca);
        SchoolSettings settings{kAppKey,
                                kAppID,
                                u"corvalo"_s,
                                u"corvalo"_s,
                                u"LTAIstandin00001"_s,
                                u"standinSecret0000000000000001"_s,
                                ca->certificatePath()};
        m_school = std::make_unique<School>(settings, *ca);
        m_address = QHostAddress(u"127.0.61.%1"_s.arg(
            1 +
            qHash(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())) % 250));
        QString error;
        // Port 0 lets the system choose a free port, which listen returns and url() then uses. Two
        // tests that hash to one address therefore still don't compete for a port.
        const auto port = m_school->listen(m_address, 0, true, &error);
        ASSERT_TRUE(port) << error.toStdString();
        m_port = *port;
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setCaCertificates({ca->certificate()});
        m_ssl = ssl;
    }

    QUrl url(const QString &pathAndQuery) const
    {
        // The path is filled in last, so its percent escapes are not taken for place markers.
        // Otherwise the %3A in an encoded timestamp could be read as %3.
        return QUrl(u"https://%1:%2%3"_s.arg(m_address.toString()).arg(m_port).arg(pathAndQuery));
    }

    struct Answer
    {
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        int status = 0;
        QByteArray body;
        QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    };

    // Sends one request and runs an event loop until the reply has finished, so the tests read as
    // plain sequences. A null form, the default, sets no content type, while an empty one such as
    // QByteArray("") counts as a form without fields.
    Answer send(const QByteArray &method, const QUrl &target, const QByteArray &form = {},
                int timeoutMs = 5000, bool trusted = true)
    {
        QNetworkRequest request(target);
        if (trusted)
            request.setSslConfiguration(m_ssl);
        // The timeout aborts the transfer, which also finishes the reply, so the loop below ends
        // even if the server never answers.
        request.setTransferTimeout(timeoutMs);
        if (!form.isNull())
            request.setHeader(QNetworkRequest::ContentTypeHeader,
                              QByteArrayLiteral("application/x-www-form-urlencoded"));
        QNetworkReply *reply = m_manager.sendCustomRequest(request, method, form);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        // The status attribute is absent when no response arrived, and toInt then gives 0.
        Answer answer{reply->error(), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                      reply->readAll()};
        reply->deleteLater();
        return answer;
    }

    static QByteArray form(const Params &params)
    {
        QByteArray out;
        // Names and values are encoded, so characters with a meaning in forms survive:
        // "Secret+2024=/ok" is sent as "Secret%2B2024%3D%2Fok".
        for (const auto &[name, value] : params)
            out += (out.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(name) + '=' +
                   QUrl::toPercentEncoding(value);
        return out;
    }

    // The login parameters signed with the school's rule.
    static Params signedLogin(const QString &password)
    {
        // The account has to stay at index 3, where the tampering test replaces it. The client id
        // and the passwords used contain "+", "/" or "=", so a mistake in decoding would also
        // break the signature.
        Params params{{u"appId"_s, kAppID},
                      {u"clientId"_s, u"dGVzdA+/="_s},
                      {u"st"_s, u"1700000000000"_s},
                      {u"account"_s, u"student01"_s},
                      {u"password"_s, password}};
        // The signature is computed over the plain values, before encoding, and is added once the
        // other parameters are complete.
        params.append({u"sign"_s, schoolMd5(schoolSignedText(params, {}, kAppKey))});
        return params;
    }

    // Members are destroyed in reverse order, so the client goes first, then the school, and the
    // directory with the CA file last.
    QTemporaryDir m_dir;
    std::unique_ptr<School> m_school;
    QHostAddress m_address;
    quint16 m_port = 0;
    QSslConfiguration m_ssl;
    QNetworkAccessManager m_manager;
};

TEST_F(SchoolServerTest, SignedLoginIsCheckedAndRecordedWithDecodedParameters)
{
    const Answer good =
        send("POST", url(u"/rest/auth/v1/accountLogon.do"_s), form(signedLogin(u"Secret+2024=/ok"_s)));
    ASSERT_EQ(good.error, QNetworkReply::NoError);
    EXPECT_TRUE(good.json().value(u"state"_s).toBool()) << good.body.toStdString();
    EXPECT_EQ(good.json().value(u"objData"_s).toObject().value(u"openId"_s).toString(), u"10001"_s);

    Params tampered = signedLogin(u"Secret+2024=/ok"_s);
    // The account changes after signing, so the request still carries the signature made for
    // student01 and has to be refused.
    tampered[3].second = u"teacher01"_s;
    const Answer bad = send("POST", url(u"/rest/auth/v1/accountLogon.do"_s), form(tampered));
    EXPECT_FALSE(bad.json().value(u"state"_s).toBool());

    // The refused request is recorded too, with its signature marked invalid. The recorded values
    // are the decoded ones, equal to what signedLogin started from.
    const auto recorded = m_school->requests(u"/rest/auth/v1/accountLogon.do"_s);
    ASSERT_EQ(recorded.size(), 2);
    EXPECT_EQ(recorded[0].signatureValid, true);
    EXPECT_EQ(recorded[0].value(u"clientId"_s), u"dGVzdA+/="_s);
    EXPECT_EQ(recorded[0].value(u"password"_s), u"Secret+2024=/ok"_s);
    EXPECT_TRUE(recorded[0].tls);
    EXPECT_EQ(recorded[1].signatureValid, false);
}

TEST_F(SchoolServerTest, AnUntrustedClientFailsTheHandshake)
{
    // Without the test configuration the client doesn't know the CA and breaks off during the
    // handshake. No HTTP request is sent before that, so the school's record stays empty.
    const Answer answer = send("GET", url(u"/geoip"_s), {}, 5000, false);
    EXPECT_EQ(answer.error, QNetworkReply::SslHandshakeFailedError);
    EXPECT_TRUE(m_school->requests().isEmpty());
}

TEST_F(SchoolServerTest, FaultsChangeOnlyTheirRoute)
{
    struct Case
    {
        Fault::Kind kind;
        QNetworkReply::NetworkError error;
        int status;
        bool json;
    };
    // Refuse is a proper JSON answer whose "state" is false, so HTTP itself sees no error. Html
    // and Garbage also come with status 200 but don't parse as JSON. Drop closes the connection
    // before a response, which leaves the status at 0.
    const QList<Case> cases = {
        {Fault::Kind::Refuse, QNetworkReply::NoError, 200, true},
        {Fault::Kind::ServerError, QNetworkReply::InternalServerError, 500, false},
        {Fault::Kind::Html, QNetworkReply::NoError, 200, false},
        {Fault::Kind::Garbage, QNetworkReply::NoError, 200, false},
        {Fault::Kind::Drop, QNetworkReply::RemoteHostClosedError, 0, false},
    };
    for (const Case &c : cases) {
        // Each round sets a new fault on the same route, and the expected result shows that it
        // takes the place of the previous one.
        m_school->setFault(u"/geoip"_s, Fault{c.kind});
        const Answer answer = send("GET", url(u"/geoip"_s));
        EXPECT_EQ(answer.error, c.error) << int(c.kind);
        EXPECT_EQ(answer.status, c.status) << int(c.kind);
        EXPECT_EQ(!QJsonDocument::fromJson(answer.body).isNull(), c.json) << int(c.kind);
        if (c.kind == Fault::Kind::Refuse) {
            EXPECT_FALSE(answer.json().value(u"state"_s).toBool());
        }
        // Asked while the fault is still in force, so a fault that spread to other routes would
        // show here.
        const Answer other = send("GET", url(u"/rest/v1/qiniu/getToken?bucketName=corvalo"_s));
        EXPECT_TRUE(other.json().value(u"state"_s).toBool()) << int(c.kind);
    }
}

TEST_F(SchoolServerTest, DelayedAndSilentRoutes)
{
    m_school->setFault(u"/geoip"_s, Fault{Fault::Kind::Delay, 300});
    QElapsedTimer clock;
    clock.start();
    const Answer late = send("GET", url(u"/geoip"_s));
    // Only the lower limit is checked, since a slow machine may add to the delay. The answer
    // itself has to be the normal one, just later.
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_TRUE(QHostAddress(late.json().value(u"ip"_s).toString()).isLoopback()) << late.body.toStdString();

    // This route never answers, so the client's 400 ms limit ends the request, which is reported
    // as a cancelled operation.
    m_school->setFault(u"/geoip"_s, Fault{Fault::Kind::Silent});
    const Answer silent = send("GET", url(u"/geoip"_s), {}, 400);
    EXPECT_EQ(silent.error, QNetworkReply::OperationCanceledError);
    // The unanswered request was still received and recorded: one entry for the delayed request
    // and one for this.
    EXPECT_EQ(m_school->requests(u"/geoip"_s).size(), 2);
}

TEST_F(SchoolServerTest, ObjectStorageTakesOnlyIssuedTokens)
{
    const Answer token = send("GET", url(u"/rest/v1/qiniu/getToken?bucketName=corvalo"_s));
    const QString issued = token.json().value(u"objData"_s).toObject().value(u"token"_s).toString();
    ASSERT_FALSE(issued.isEmpty());
    // The issued token comes first and a made-up one second, with the same key and bytes, so the
    // token is the only difference between the two uploads.
    for (const QString &candidate : {issued, u"forged"_s}) {
        auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        const auto field = [multi](const QByteArray &disposition, const QByteArray &bytes) {
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
            part.setBody(bytes);
            multi->append(part);
        };
        field("form-data; name=\"token\"", candidate.toUtf8());
        field("form-data; name=\"key\"", "chat/1.png");
        field("form-data; name=\"file\"; filename=\"1.png\"", "PNGDATA");
        QNetworkRequest request(url(u"/"_s));
        request.setSslConfiguration(m_ssl);
        QNetworkReply *reply = m_manager.post(request, multi);
        // The multipart object has to live until the upload is done. As a child of the reply it is
        // deleted together with it.
        multi->setParent(reply);
        // The upload proceeds only while an event loop runs, which wait() does, so the signal
        // can't be missed by creating the spy after the post.
        QSignalSpy finished(reply, &QNetworkReply::finished);
        ASSERT_TRUE(finished.wait(5000));
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        if (candidate == issued) {
            EXPECT_EQ(answer.value(u"key"_s).toString(), u"chat/1.png"_s);
        } else {
            EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 401);
            EXPECT_EQ(answer.value(u"error"_s).toString(), u"bad token"_s);
        }
        reply->deleteLater();
    }
    // The key "chat/1.png" becomes the path "/chat/1.png", under which the file can also be
    // downloaded without a token.
    EXPECT_EQ(m_school->file(u"/chat/1.png"_s), QByteArray("PNGDATA"));
    const Answer download = send("GET", url(u"/chat/1.png"_s));
    EXPECT_EQ(download.body, "PNGDATA");
}

TEST_F(SchoolServerTest, LiveApiChecksItsHmacSignature)
{
    QUrlQuery query;
    // The names are already in alphabetical order, which the signature requires, so they are
    // joined as listed.
    const QList<QPair<QString, QString>> params = {{u"AccessKeyId"_s, u"LTAIstandin00001"_s},
                                                   {u"Action"_s, u"AddLiveRecordVodConfig"_s},
                                                   {u"Timestamp"_s, u"2026-12-21T01:00:00Z"_s}};
    QStringList pairs;
    for (const auto &[name, value] : params)
        pairs.append(
            QString::fromLatin1(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value)));
    // The joined pairs are encoded a second time: the ":" of the timestamp is "%3A" in the query
    // and "%253A" here, while "=" and "&" become "%3D" and "%26". The "%2F" in front is the
    // encoded path "/".
    const QByteArray toSign = "POST&%2F&" + QUrl::toPercentEncoding(pairs.join(u'&'));
    // The HMAC key is the secret from the settings followed by "&"; without that character the
    // signature would not match.
    const QByteArray signature =
        QMessageAuthenticationCode::hash(toSign, "standinSecret0000000000000001&", QCryptographicHash::Sha1)
            .toBase64();
    const QString target = u"/?"_s + pairs.join(u'&') + u"&Signature="_s;
    // Base64 may contain "+", "/" and "=", so the signature is encoded before it joins the
    // address, where a bare "+" could be read as a space. It isn't part of the signed text.
    const Answer good = send(
        "POST", url(target + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(signature)))),
        QByteArray(""));
    EXPECT_EQ(good.status, 200) << good.body.toStdString();
    EXPECT_TRUE(good.json().contains(u"RequestId"_s));
    // The same parameters with another signature, so the refusal can come only from the signature
    // check.
    const Answer bad = send("POST", url(target + u"AAAA"_s), QByteArray(""));
    EXPECT_EQ(bad.json().value(u"Code"_s).toString(), u"SignatureDoesNotMatch"_s);
}

} // namespace
