/*
 * Serves the web timetable as HTML strings built from the school's fixtures: a sign-on jump, a
 * page of lessons and a replay page. The jump carries the client id into the address it sends the
 * browser to, the study page uses that id to find the signed-in user, and each lesson's enter
 * button holds a launch payload made for that user. Clicking it hands the payload to the client
 * through the bridge. The handlers read SchoolData without locking, so the school's mutex has to
 * be held around them.
 */
#include "TimetableSite.h"

#include <QJsonDocument>
#include <QUrl>
#include <QUrlQuery>

#include <openssl/evp.h>

namespace school {
namespace {

RouteReply html(const QString &page)
{
    RouteReply reply;
    reply.contentType = "text/html;charset=UTF-8";
    reply.body = page.toUtf8();
    return reply;
}

QByteArray aes128EcbEncrypt(const QByteArray &plain, const QByteArray &key)
{
    // The cipher's padding adds 1 to 16 bytes, so 16 spare bytes are enough: 90 bytes of text
    // become 96, and 96 become 112.
    QByteArray out(plain.size() + 16, '\0');
    int written = 0;
    int finished = 0;
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    // The chain stops at the first failure, a key that is not 16 bytes included, and the result is
    // then empty. The final call writes the last padded block behind the bytes already written.
    const bool ok =
        ctx && key.size() == 16 &&
        EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr,
                           reinterpret_cast<const unsigned char *>(key.constData()), nullptr) == 1 &&
        EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char *>(out.data()), &written,
                          reinterpret_cast<const unsigned char *>(plain.constData()),
                          int(plain.size())) == 1 &&
        EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char *>(out.data()) + written, &finished) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return QByteArray();
    out.truncate(written + finished);
    return out;
}

const QString kPageStyle = QStringLiteral(
    "body{font-family:sans-serif;margin:0;background:#f5f7fa;color:#333}"
    "header{background:#1e93fa;color:#fff;padding:14px 24px;font-size:18px}"
    ".lesson{background:#fff;margin:12px 24px;padding:14px "
    "18px;border-radius:6px;display:flex;align-items:center}"
    ".info{flex:1}.name{font-size:16px}.time{color:#999;font-size:13px;margin-top:4px}"
    "button{margin-left:8px;border:none;border-radius:4px;padding:8px 14px;cursor:pointer;font-size:14px}"
    ".enter{background:#1e93fa;color:#fff}.replay{background:#e8f3fe;color:#1e93fa}"
    "footer{margin:24px}.out{background:#fff;color:#656565;border:1px solid #d2d7e1;margin:0}");

// The page asks the client through the bridge's set-up function, which waits for the bridge.
const QString kPageScript = QStringLiteral(
    "function callClient(name, data) {"
    "  setupQVJSBridge(function (bridge) { bridge.call(name, {data: data}); });"
    "}"
    "function enterLesson(id, encrypted) {"
    "  var button = document.getElementById('enter-' + id);"
    "  callClient('iosCorvaloEnterClassRoom', encrypted ? button.dataset.encrypted : button.dataset.plain);"
    "}");

// Only the title is escaped here; body goes in as markup, so callers escape the values they put in
// it. All four values go in through one arg call, which leaves percent signs inside them alone.
QString page(const QString &title, const QString &body)
{
    return QStringLiteral(
               "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title><style>%2</style>"
               "<script>%3</script></head><body>%4</body></html>")
        .arg(title.toHtmlEscaped(), kPageStyle, kPageScript, body);
}

// Looks up the open id by client id, then the fixture record by open id. An unknown client yields
// an empty open id, which is refused so that it can't match a record without one.
std::optional<QJsonObject> signedInUser(const RouteContext &ctx)
{
    const QString openId = ctx.data.signedInClients.value(ctx.request.value(QStringLiteral("clientId")));
    for (const QJsonValue &user : ctx.data.fixtures.value(QStringLiteral("users")).toArray()) {
        if (!openId.isEmpty() && user.toObject().value(QStringLiteral("openId")).toString() == openId)
            return user.toObject();
    }
    return std::nullopt;
}

// The jump lands on this school's own study page, whatever host the redirect names.
RouteReply ssoJump(RouteContext &ctx)
{
    const QUrl redirect(ctx.request.value(QStringLiteral("redirect")));
    QUrlQuery query(redirect.query());
    // An incoming clientId is dropped first, so the target has just the one from this request:
    // /study/?a=1&clientId=old with client c1 becomes /study/?a=1&clientId=c1.
    query.removeAllQueryItems(QStringLiteral("clientId"));
    query.addQueryItem(QStringLiteral("clientId"), ctx.request.value(QStringLiteral("clientId")));
    // A redirect that is empty or has no absolute path falls back to the study page.
    const QString path =
        redirect.path().startsWith(QLatin1Char('/')) ? redirect.path() : QStringLiteral("/study/");
    const QString target = ctx.origin + path + QLatin1Char('?') + query.toString(QUrl::FullyEncoded);
    return html(
        QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                       "<meta http-equiv=\"refresh\" content=\"0;url=%1\"></head><body></body></html>")
            .arg(target.toHtmlEscaped()));
}

RouteReply studyPage(RouteContext &ctx)
{
    const auto user = signedInUser(ctx);
    if (!user)
        return html(page(QStringLiteral("我的课表"),
                         QStringLiteral("<header>我的课表</header><p style=\"margin:24px\">请先登录</p>")));
    QString lessons;
    for (const QJsonValue &value : ctx.data.fixtures.value(QStringLiteral("channels")).toArray()) {
        const QJsonObject record = value.toObject().value(QStringLiteral("record")).toObject();
        const qint64 id = record.value(QStringLiteral("id")).toVariant().toLongLong();
        // Both forms are put on the button; its onclick passes false, so enterLesson sends the
        // plain one.
        const QString plain = timetablePayload(*user, id, false, ctx.settings.appKey);
        const QString encrypted = timetablePayload(*user, id, true, ctx.settings.appKey);
        // The eight values must go in through one arg call: the payloads contain sequences such as
        // %7B, which a later chained arg could take for a place marker. The id is a number, so it
        // can stand in the script unescaped.
        lessons +=
            QStringLiteral(
                "<div class=\"lesson\" id=\"lesson-%1\"><div class=\"info\"><div class=\"name\">%2</div>"
                "<div class=\"time\">%3 %4-%5 · 教室号 %6</div></div>"
                "<button class=\"enter\" id=\"enter-%1\" data-plain=\"%7\" data-encrypted=\"%8\""
                " onclick=\"enterLesson(%1, false)\">进入教室</button>"
                "<button class=\"replay\" id=\"replay-%1\""
                " onclick=\"callClient('iosCorvaloEnterRecordedVideo', "
                "'/study/recorded/%1')\">回放</button></div>")
                .arg(QString::number(id), record.value(QStringLiteral("name")).toString().toHtmlEscaped(),
                     record.value(QStringLiteral("openDate")).toString().toHtmlEscaped(),
                     record.value(QStringLiteral("startTime")).toString().toHtmlEscaped(),
                     record.value(QStringLiteral("endTime")).toString().toHtmlEscaped(),
                     record.value(QStringLiteral("classRoomCode")).toString().toHtmlEscaped(),
                     plain.toHtmlEscaped(), encrypted.toHtmlEscaped());
    }
    const QString name = user->value(QStringLiteral("realName")).toString().toHtmlEscaped();
    return html(
        page(QStringLiteral("我的课表"),
             QStringLiteral(
                 "<header>我的课表 · %1</header>%2<footer><button class=\"out\" id=\"logout\""
                 " onclick=\"callClient('iosCorvaloEnterLoginProcess', '')\">退出登录</button></footer>")
                 .arg(name, lessons)));
}

RouteReply recordedLesson(RouteContext &ctx)
{
    QString name;
    for (const QJsonValue &value : ctx.data.fixtures.value(QStringLiteral("channels")).toArray()) {
        const QJsonObject record = value.toObject().value(QStringLiteral("record")).toObject();
        // Compared as text, so an id stored as 12 or as "12" matches the path segment 12. The loop
        // runs on, so with duplicate ids the last one gives the name.
        if (record.value(QStringLiteral("id")).toVariant().toString() == ctx.args.value(0))
            name = record.value(QStringLiteral("name")).toString();
    }
    // A lesson that is found but has no name gets the 404 too.
    if (name.isEmpty()) {
        RouteReply reply = html(page(QStringLiteral("回放"), QStringLiteral("<p>没有这节课</p>")));
        reply.status = 404;
        return reply;
    }
    return html(page(QStringLiteral("回放"),
                     QStringLiteral("<header>回放 · %1</header><p id=\"recorded\" style=\"margin:24px\">"
                                    "课程录像</p>")
                         .arg(name.toHtmlEscaped())));
}

} // namespace

QString timetablePayload(const QJsonObject &user, qint64 channelID, bool encrypted, const QString &appKey)
{
    // openId and userRole are read as text from the user record and become numbers in the payload;
    // text that isn't a number becomes 0.
    const QJsonObject launch{
        {QStringLiteral("openID"), user.value(QStringLiteral("openId")).toString().toLongLong()},
        {QStringLiteral("channelID"), channelID},
        {QStringLiteral("sessionID"), user.value(QStringLiteral("sessionID"))},
        {QStringLiteral("token"), user.value(QStringLiteral("token"))},
        {QStringLiteral("userRole"), user.value(QStringLiteral("userRole")).toString().toLongLong()}};
    QByteArray text = QJsonDocument(launch).toJson(QJsonDocument::Compact);
    // appKey is Base64 text for the 16-byte AES key. With a key of another length the encrypted
    // text is empty, and the payload is just the prefix.
    if (encrypted)
        text = aes128EcbEncrypt(text, QByteArray::fromBase64(appKey.toLatin1())).toBase64();
    // Percent-encoding covers the JSON's braces and quotes as well as the +, / and = of Base64, so
    // a plain payload starts with corvalo:%7B%22.
    return QStringLiteral("corvalo:") + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(text)));
}

void addTimetableRoutes(QList<Route> &routes)
{
    const auto add = [&routes](const QString &pattern, std::function<RouteReply(RouteContext &)> handle) {
        // The values follow the order of Route's members: the pattern doubles as the name, the
        // route is unsigned, and no accepts test is set.
        routes.append(Route{"GET", pattern, pattern, false, {}, nullptr, std::move(handle)});
    };
    add(QStringLiteral("/ssoJump.do"), ssoJump);
    add(QStringLiteral("/study/"), studyPage);
    add(QStringLiteral("/study/recorded/{id}"), recordedLesson);
}

} // namespace school
