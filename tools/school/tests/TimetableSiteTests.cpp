// The stand-in school's timetable site, route by route.
#include "SchoolRoutes.h"
#include "TimetableSite.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>

#include <openssl/evp.h>

#include <gtest/gtest.h>

using namespace school;
using namespace Qt::StringLiterals;

namespace {

// Base64 text without padding: 22 characters carry 132 bits, which decode to the 16 bytes AES-128
// needs, with 4 bits left over. The fixture's settings and the decryption check share it, so both
// sides use one key.
const QString kAppKey = u"sZ8mW4nIj4Ad1Rd4Uz6Do2"_s;

// Undoes AES-128-ECB with OpenSSL's default padding removal. The key must hold at least 16 bytes,
// because OpenSSL gets only a pointer and no length. Any failed step gives an empty array, which
// then parses to an empty JSON object and fails the caller's comparison.
QByteArray aes128EcbDecrypt(const QByteArray &cipher, const QByteArray &key)
{
    // One spare block, since OpenSSL may write up to a block more than its input: 32 bytes of
    // cipher get a 48-byte buffer. The surplus is cut off below by the two written counts.
    QByteArray out(cipher.size() + 16, '\0');
    int written = 0;
    int finished = 0;
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    const auto *in = reinterpret_cast<const unsigned char *>(cipher.constData());
    auto *to = reinterpret_cast<unsigned char *>(out.data());
    const bool ok =
        EVP_DecryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr,
                           reinterpret_cast<const unsigned char *>(key.constData()), nullptr) == 1 &&
        EVP_DecryptUpdate(ctx, to, &written, in, int(cipher.size())) == 1 &&
        EVP_DecryptFinal_ex(ctx, to + written, &finished) == 1;
    EVP_CIPHER_CTX_free(ctx);
    return ok ? out.left(written + finished) : QByteArray();
}

// GoogleTest builds a new fixture for each test, so a sign-in added by one test doesn't reach
// another.
class TimetableSite : public ::testing::Test
{
protected:
    TimetableSite() { m_data.fixtures = defaultFixtures(); }

    // Runs a request in-process: splits the target, finds its route and calls the handler
    // directly, with no socket involved.
    RouteReply get(const QString &target)
    {
        const QUrl url(u"https://127.0.0.5:4431"_s + target);
        RecordedRequest request;
        request.method = "GET";
        request.path = url.path();
        // The query keeps its percent escapes here, so a %3D inside a parameter's value isn't
        // taken for a name-value separator before decoding.
        request.query = decodeForm(url.query(QUrl::FullyEncoded).toUtf8());
        QStringList args;
        const Route *route = matchRoute(request, &args);
        EXPECT_TRUE(route) << target.toStdString();
        // EXPECT_TRUE records the failure but carries on, so this return prevents a null
        // dereference.
        if (!route)
            return {};
        RouteContext ctx{m_settings, m_data, request, args, u"https://127.0.0.5:4431"_s, u"127.0.0.1"_s};
        return route->handle(ctx);
    }

    // Finds the attribute only when it follows the id within the same tag; no match gives an empty
    // string.
    static QString attribute(const QString &page, const QString &id, const QString &name)
    {
        const QRegularExpression pattern(u"id=\"%1\"[^>]*%2=\"([^\"]*)\""_s.arg(id, name));
        QString value = pattern.match(page).captured(1);
        // The ampersand goes last, so that &amp;quot; becomes the literal text &quot; and not a
        // quote mark.
        return value.replace(u"&quot;"_s, u"\""_s).replace(u"&amp;"_s, u"&"_s);
    }

    SchoolSettings m_settings{kAppKey, u"app"_s, u"corvalo"_s, u"corvalo"_s, {}, {}, {}};
    SchoolData m_data;
};

TEST_F(TimetableSite, TheJumpLandsOnThisSchoolsStudyPageWithTheClientID)
{
    // The redirect names a foreign host; the expected target keeps its path and query but puts the
    // site's own origin in front.
    const RouteReply reply =
        get(u"/ssoJump.do?qvSessionId=c1&redirect=%1&clientId=c1&onlyMainDomain=1"_s.arg(QString::fromLatin1(
            QUrl::toPercentEncoding(u"http://evil.example:18080/study/?fromPage=corvalo"_s))));
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.contentType.startsWith("text/html"));
    EXPECT_TRUE(QString::fromUtf8(reply.body)
                    .contains(u"url=https://127.0.0.5:4431/study/?fromPage=corvalo&amp;clientId=c1\""_s))
        << reply.body.toStdString();
}

TEST_F(TimetableSite, TheStudyPageListsTheSignedInUsersLessonsWithBothPayloads)
{
    // Must run before the sign-in below, while c1 is still unknown.
    EXPECT_TRUE(QString::fromUtf8(get(u"/study/?clientId=c1"_s).body).contains(u"请先登录"_s));

    m_data.signedInClients.insert(u"c1"_s, u"10001"_s);
    const QString page = QString::fromUtf8(get(u"/study/?clientId=c1"_s).body);
    EXPECT_TRUE(page.contains(u"我的课表 · 李小明"_s));
    EXPECT_TRUE(page.contains(u"日语初级 第3课"_s));
    EXPECT_TRUE(page.contains(u"callClient('iosCorvaloEnterRecordedVideo', '/study/recorded/5002')"_s));
    EXPECT_TRUE(page.contains(u"callClient('iosCorvaloEnterLoginProcess', '')"_s));
    EXPECT_TRUE(page.contains(u"setupQVJSBridge(function (bridge) { bridge.call(name, {data: data}); })"_s));

    // Key order doesn't matter in this comparison but types do: openID must be a number, although
    // the sign-in stores the user as text.
    const QJsonObject expected{{u"openID"_s, 10001},
                               {u"channelID"_s, 5001},
                               {u"sessionID"_s, u"sess-10001"_s},
                               {u"token"_s, u"tok-10001"_s},
                               {u"userRole"_s, 2}};
    const QString plain = attribute(page, u"enter-5001"_s, u"data-plain"_s);
    ASSERT_TRUE(plain.startsWith(u"corvalo:"_s));
    // Skips the 8 characters of "corvalo:" before decoding.
    EXPECT_EQ(QJsonDocument::fromJson(QUrl::fromPercentEncoding(plain.mid(8).toLatin1()).toUtf8()).object(),
              expected);

    const QString encrypted = attribute(page, u"enter-5001"_s, u"data-encrypted"_s);
    ASSERT_TRUE(encrypted.startsWith(u"corvalo:"_s));
    // Layers come off in reverse order: percent escapes, Base64, AES, then JSON.
    const QByteArray cipher =
        QByteArray::fromBase64(QUrl::fromPercentEncoding(encrypted.mid(8).toLatin1()).toLatin1());
    EXPECT_EQ(QJsonDocument::fromJson(aes128EcbDecrypt(cipher, QByteArray::fromBase64(kAppKey.toLatin1())))
                  .object(),
              expected);
}

TEST_F(TimetableSite, RecordedLessonsExistForTheFixtureChannelsOnly)
{
    const RouteReply found = get(u"/study/recorded/5001"_s);
    EXPECT_EQ(found.status, 200);
    EXPECT_TRUE(QString::fromUtf8(found.body).contains(u"回放 · 日语初级 第3课"_s));
    // The 404 has to come from a handler, because get() itself fails the test when no route
    // matches.
    EXPECT_EQ(get(u"/study/recorded/9999"_s).status, 404);
}

} // namespace
