/*
 * Holds the table of routes and the handlers that answer them. matchRoute() walks the table in
 * order and returns the first route whose method, path pattern and optional accepts test fit, and
 * it collects the path values that handlers read from ctx.args. Handlers read fixtures through
 * ctx.data and leave there what later requests depend on, such as sent codes, sign-ins, upload
 * tokens and stored files. ok() and refuse() wrap answers in envelope(), so a refusal still has
 * status 200 and shows in "state"; the storage, live and geo-IP routes answer in shapes of their
 * own. schoolSignedText() builds the text that a signed request's signature covers.
 */
#include "SchoolRoutes.h"

#include "SchoolUpdateImage.h"
#include "TimetableSite.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QPainter>
#include <QUuid>

#include <algorithm>

// Q_INIT_RESOURCE declares a function, so it has to be used outside any namespace; that is why
// this wrapper stands above the school namespace.
static void initSchoolResources()
{
    Q_INIT_RESOURCE(school);
}

namespace school {
namespace {

const QString kSessionRefused = QStringLiteral("会话已失效，请重新登录");

QString param(const RouteContext &ctx, const QString &name)
{
    return ctx.request.value(name);
}

RouteReply json(const QByteArray &body, int status = 200)
{
    RouteReply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

RouteReply ok(const QJsonValue &objData = QJsonValue())
{
    return json(envelope(true, objData));
}

RouteReply refuse(const QString &errorMsg)
{
    return json(envelope(false, QJsonValue(), errorMsg));
}

QJsonArray users(const RouteContext &ctx)
{
    return ctx.data.fixtures.value(QStringLiteral("users")).toArray();
}

std::optional<QJsonObject> findUser(const RouteContext &ctx, const QString &key, const QString &value)
{
    for (const QJsonValue &user : users(ctx)) {
        // An empty value matches nobody. Without this test, a request that lacks the parameter
        // would match a user whose fixture lacks the key, since both read as an empty string.
        if (!value.isEmpty() && user.toObject().value(key).toString() == value)
            return user.toObject();
    }
    return std::nullopt;
}

// The user that the request's open id and session id name together. A client signed in as that user
// also holds a session under its client id.
std::optional<QJsonObject> sessionUser(const RouteContext &ctx,
                                       const QString &openIdName = QStringLiteral("openID"))
{
    const auto user = findUser(ctx, QStringLiteral("openId"), param(ctx, openIdName));
    const QString session = param(ctx, QStringLiteral("sessionID"));
    // The session id passes if it is the fixture's own, or a client id signed in as this very
    // user. After client "c1" signs in as "u1", openID=u1 with sessionID=c1 is accepted until
    // logout removes "c1". An unknown client reads as an empty open id, which cannot match,
    // because findUser() finds no user by an empty one.
    if (!user ||
        (user->value(QStringLiteral("sessionID")).toString() != session &&
         ctx.data.signedInClients.value(session) != user->value(QStringLiteral("openId")).toString()))
        return std::nullopt;
    return user;
}

std::optional<QJsonObject> findChannel(const RouteContext &ctx, const QString &id)
{
    for (const QJsonValue &channel : ctx.data.fixtures.value(QStringLiteral("channels")).toArray()) {
        const QJsonValue channelId =
            channel.toObject().value(QStringLiteral("record")).toObject().value(QStringLiteral("id"));
        // Going through QVariant lets a fixture hold the id as a number or as text: 1024 and
        // "1024" both match "1024" from the request.
        if (!id.isEmpty() && (channelId.toVariant().toString() == id))
            return channel.toObject();
    }
    return std::nullopt;
}

QJsonObject profile(const QJsonObject &user)
{
    QJsonObject out;
    // An explicit list of keys: other fixture fields, such as the account, the mobile number and
    // the session id, stay out of the answer.
    for (const char *key : {"openId", "userName", "realName", "avatarUrl", "userRole", "salt"})
        out.insert(QLatin1String(key), user.value(QLatin1String(key)));
    // The answer's "password" is the fixture's token, the value channelAuth compares with its
    // "token" parameter. The password checked at sign-in is not sent.
    out.insert(QStringLiteral("password"), user.value(QStringLiteral("token")));
    return out;
}

// A picture of the answer's characters as bars: the client only carries the bytes.
QByteArray captchaImage(const QString &answer)
{
    QImage image(96, 32, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Bar i starts at 8 + 22i, so the fourth ends at 8 + 66 + 14 = 88, within the width of 96. The
    // top lies between 4 and 15: "k" has code 107, 107 % 12 is 11, and its bar runs from 15 to 27
    // of 32. A longer answer needs a wider image.
    for (qsizetype i = 0; i < answer.size(); ++i)
        painter.fillRect(int(8 + i * 22), 4 + answer[i].unicode() % 12, 14, 12, QColor(40, 90, 200));
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

RouteReply signedIn(RouteContext &ctx, const QJsonObject &user)
{
    // Both ways of signing in end here. From now on sessionUser() accepts this client id as a
    // session of the user, and a later sign-in by the same client replaces the entry.
    ctx.data.signedInClients.insert(param(ctx, QStringLiteral("clientId")),
                                    user.value(QStringLiteral("openId")).toString());
    return ok(profile(user));
}

RouteReply login(RouteContext &ctx, bool byCode)
{
    if (!byCode) {
        const auto user = findUser(ctx, QStringLiteral("account"), param(ctx, QStringLiteral("account")));
        // An unknown account and a wrong password get the same message, so a client cannot tell
        // them apart.
        if (!user ||
            user->value(QStringLiteral("password")).toString() != param(ctx, QStringLiteral("password")))
            return refuse(QStringLiteral("账号或密码错误"));
        return signedIn(ctx, *user);
    }
    const QString mobile = param(ctx, QStringLiteral("mobile"));
    const auto user = findUser(ctx, QStringLiteral("mobile"), mobile);
    // The code last sent to this number counts. If none was sent, the fixture's code does, so
    // signing in by code works without asking for one first.
    const QString expected =
        ctx.data.sentCodes.value(mobile, ctx.data.fixtures.value(QStringLiteral("verifyCode")).toString());
    if (!user || param(ctx, QStringLiteral("verifyCode")) != expected)
        return refuse(QStringLiteral("验证码错误"));
    return signedIn(ctx, *user);
}

RouteReply sendCode(RouteContext &ctx, bool bySms)
{
    const QString mobile = param(ctx, QStringLiteral("mobile"));
    if (mobile.isEmpty())
        return refuse(QStringLiteral("请输入手机号"));
    // The country code is checked for text messages alone; a voice request passes without it.
    if (bySms && param(ctx, QStringLiteral("interCode")) != QStringLiteral("86"))
        return refuse(QStringLiteral("不支持的国际区号"));
    const QString clientId = param(ctx, QStringLiteral("clientId"));
    // Once a client has fetched a picture, its requests must carry the right answer, even where
    // captchaRequired is off. Sending a code does not remove the entry, so the same answer serves
    // again.
    if (ctx.data.captchas.contains(clientId) &&
        ctx.data.captchas.value(clientId) != param(ctx, QStringLiteral("imgVerifyVal")))
        return refuse(QStringLiteral("图形验证码错误"));
    // A school that asks for the picture first refuses every number until its answer comes along.
    if (ctx.data.fixtures.value(QStringLiteral("captchaRequired")).toBool() &&
        !ctx.data.captchas.contains(clientId))
        return refuse(QStringLiteral("请先完成图形验证"));
    // The code is stored as it stands at sending, so login() still expects it if the fixtures
    // change in between.
    ctx.data.sentCodes.insert(mobile, ctx.data.fixtures.value(QStringLiteral("verifyCode")).toString());
    return ok();
}

RouteReply channelRead(RouteContext &ctx, const QString &part)
{
    // The session is checked before the channel, so a request with both wrong is told about the
    // session.
    if (!sessionUser(ctx))
        return refuse(kSessionRefused);
    const auto channel = findChannel(ctx, ctx.args.value(0));
    if (!channel)
        return refuse(QStringLiteral("频道不存在"));
    // An empty part asks for the channel's record as it is. Otherwise part is the key of a list in
    // the channel, and the answer wraps it as "users": for "handupUsers" too, the client reads
    // "users".
    if (part.isEmpty())
        return ok(channel->value(QStringLiteral("record")));
    return ok(QJsonObject{{QStringLiteral("users"), channel->value(part)}});
}

// The member record of openId in any channel, or among the members who arrive during a lesson.
std::optional<QJsonObject> memberRecord(const RouteContext &ctx, const QString &openId)
{
    // Channel members are gathered before arriving ones and the first match wins, so a person in
    // both lists is answered from the channel.
    QJsonArray members;
    for (const QJsonValue &channel : ctx.data.fixtures.value(QStringLiteral("channels")).toArray()) {
        for (const QJsonValue &member : channel.toObject().value(QStringLiteral("liveUsers")).toArray())
            members.append(member);
    }
    for (const QJsonValue &member : ctx.data.fixtures.value(QStringLiteral("arrivingMembers")).toArray())
        members.append(member);
    for (const QJsonValue &member : members) {
        // Member records spell the key "openID" while user records spell it "openId"; JSON keys
        // are case-sensitive, so the two cannot be swapped.
        if (member.toObject().value(QStringLiteral("openID")).toString() == openId)
            return member.toObject();
    }
    return std::nullopt;
}

RouteReply courseware(RouteContext &ctx, bool global)
{
    if (!sessionUser(ctx))
        return refuse(kSessionRefused);
    const QString stored = param(ctx, QStringLiteral("url"));
    // Just the last segment of the stored address survives; its folders, host and query are
    // dropped. "/a/b/lesson 1.zip" gives "lesson 1.zip" and, encoded again, a link ending in
    // "/courseware/lesson%201.zip?expires=3600". An address that ends in a slash has no file name
    // and is refused.
    const QString name = QFileInfo(QUrl(stored).path()).fileName();
    if (name.isEmpty())
        return refuse(QStringLiteral("文件地址无效"));
    const QString prefix = global ? QStringLiteral("/global/courseware/") : QStringLiteral("/courseware/");
    return ok(ctx.origin + prefix + QString::fromUtf8(QUrl::toPercentEncoding(name)) +
              QStringLiteral("?expires=3600"));
}

RouteReply storageUpload(RouteContext &ctx)
{
    const QString token = ctx.request.value(QStringLiteral("token"));
    const QString key = ctx.request.value(QStringLiteral("key"));
    const auto file =
        std::find_if(ctx.request.parts.begin(), ctx.request.parts.end(),
                     [](const MultipartPart &part) { return part.name == QStringLiteral("file"); });
    // The token must be one that the getToken route handed out. It stays in the set, so one token
    // can serve several uploads. This test precedes the field checks, so a bad token gives 401
    // even when the file is missing as well.
    if (!ctx.data.uploadTokens.contains(token))
        return json(QJsonDocument(QJsonObject{{QStringLiteral("error"), QStringLiteral("bad token")}})
                        .toJson(QJsonDocument::Compact),
                    401);
    // Also guards the uses of file below, which must not touch the end iterator.
    if (key.isEmpty() || file == ctx.request.parts.end())
        return json(
            QJsonDocument(QJsonObject{{QStringLiteral("error"), QStringLiteral("file or key is missing")}})
                .toJson(QJsonDocument::Compact),
            400);
    // The slash turns a key into a path: "pics/a.png" is stored as "/pics/a.png", the form
    // School::file() takes. A repeated key replaces the earlier bytes.
    ctx.data.files.insert(QLatin1Char('/') + key, file->data);
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(file->data, QCryptographicHash::Sha1).toHex());
    return json(QJsonDocument(QJsonObject{{QStringLiteral("key"), key}, {QStringLiteral("hash"), hash}})
                    .toJson(QJsonDocument::Compact));
}

QByteArray rfc3986(const QString &text)
{
    // Leaves letters, digits and "-", ".", "_", "~" alone and writes the rest as upper-case %XX,
    // so a blank is "%20" and not "+". The client must encode the same way, or the signatures
    // differ.
    return QUrl::toPercentEncoding(text);
}

// Checks a call by rebuilding its signature from the query and the shared secret. Failures answer
// status 400 with "Code" and "Message" instead of the school's envelope.
RouteReply liveApi(RouteContext &ctx)
{
    const auto error = [](const QString &code, const QString &message) {
        return json(
            QJsonDocument(QJsonObject{{QStringLiteral("Code"), code}, {QStringLiteral("Message"), message}})
                .toJson(QJsonDocument::Compact),
            400);
    };
    // Without a configured secret there is nothing to check a signature against, so calls are
    // refused before any comparison.
    if (ctx.settings.liveAccessKeySecret.isEmpty())
        return error(QStringLiteral("InvalidAccessKeyId.NotFound"),
                     QStringLiteral("the stand-in has no cloud account configured"));
    if (param(ctx, QStringLiteral("AccessKeyId")) != ctx.settings.liveAccessKeyId)
        return error(QStringLiteral("InvalidAccessKeyId.NotFound"), QStringLiteral("unknown AccessKeyId"));
    QStringList pairs;
    // Query parameters alone are signed, not form fields. The signature itself is left out, as it
    // cannot cover itself.
    for (const auto &[name, value] : ctx.request.query) {
        if (name != QStringLiteral("Signature"))
            pairs.append(QString::fromLatin1(rfc3986(name) + '=' + rfc3986(value)));
    }
    // Order is part of the signed text, so the client has to sort the encoded pairs the same way,
    // ignoring case.
    std::sort(pairs.begin(), pairs.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // The joined pairs are encoded a second time, so "%" turns into "%25". A=1 and B="x y" first
    // give "A=1&B=x%20y" and then "POST&%2F&A%3D1%26B%3Dx%2520y".
    const QByteArray toSign = "POST&%2F&" + rfc3986(pairs.join(QLatin1Char('&')));
    // HMAC-SHA1 in Base64, keyed with the secret followed by "&".
    const QByteArray expected =
        QMessageAuthenticationCode::hash(
            toSign, (ctx.settings.liveAccessKeySecret + QLatin1Char('&')).toUtf8(), QCryptographicHash::Sha1)
            .toBase64();
    // The parameter is compared after decoding. Base64 may contain "+", which has to arrive as
    // "%2B", because a plain plus is decoded to a blank.
    if (param(ctx, QStringLiteral("Signature")).toLatin1() != expected)
        return error(QStringLiteral("SignatureDoesNotMatch"), QStringLiteral("the signature does not match"));
    return json(QJsonDocument(QJsonObject{{QStringLiteral("RequestId"),
                                           QUuid::createUuid().toString(QUuid::WithoutBraces)}})
                    .toJson(QJsonDocument::Compact));
}

RouteReply multipartCourseware(RouteContext &ctx, bool zip)
{
    if (!sessionUser(ctx))
        return refuse(kSessionRefused);
    if (zip && param(ctx, QStringLiteral("uploadSource")) != QStringLiteral("2"))
        return refuse(QStringLiteral("uploadSource 无效"));
    const auto file =
        std::find_if(ctx.request.parts.begin(), ctx.request.parts.end(),
                     [](const MultipartPart &part) { return part.name == QStringLiteral("file"); });
    // The end test comes first, so a request without a "file" part is refused before its data is
    // looked at.
    if (file == ctx.request.parts.end() || file->data.isEmpty())
        return refuse(QStringLiteral("文件为空"));
    // Numbers count up, so no two uploads share one. The client passes its number back to the
    // delete route as uploadRecordId.
    const qint64 id = ctx.data.nextUploadId++;
    const QJsonObject record{{QStringLiteral("uploadRecordId"), id},
                             {QStringLiteral("fileName"), file->fileName},
                             {QStringLiteral("size"), qint64(file->data.size())}};
    // Keeps the record and not the bytes: this route does not add to the files that
    // storageUpload() fills.
    ctx.data.uploads.insert(id, record);
    return ok(record);
}

QList<Route> buildRoutes()
{
    QList<Route> r;
    // Registers a route whose label is its own pattern. By default it is unsigned and has no
    // accepts test; routes that share a path need one and are appended by hand further down.
    const auto add = [&r](const char *method, const QString &pattern,
                          std::function<RouteReply(RouteContext &)> handle, bool isSigned = false,
                          QStringList unsignedNames = {}) {
        r.append(
            Route{method, pattern, pattern, isSigned, std::move(unsignedNames), nullptr, std::move(handle)});
    };

    // Account API.
    add(
        "POST", QStringLiteral("/rest/auth/v1/accountLogon.do"),
        [](RouteContext &c) { return login(c, false); }, true);
    add(
        "POST", QStringLiteral("/rest/auth/v1/smsLogon.do"), [](RouteContext &c) { return login(c, true); },
        true);
    // imgVerifyVal is listed as unsigned: it has to stay out of the text the client signs for this
    // route.
    add("POST", QStringLiteral("/rest/common/v1/sendSmsVerifyCode.do"),
        [](RouteContext &c) { return sendCode(c, true); }, true, {QStringLiteral("imgVerifyVal")});
    add("POST", QStringLiteral("/rest/common/v1/sendVoiceVerifyCode.do"),
        [](RouteContext &c) { return sendCode(c, false); }, true, {QStringLiteral("imgVerifyVal")});
    add("GET", QStringLiteral("/rest/registImgVerifyCode.do"), [](RouteContext &c) {
        // The answer is fixed. Storing it for the client is what makes sendCode() demand it from
        // that client from now on.
        const QString answer = QStringLiteral("k7p2");
        c.data.captchas.insert(param(c, QStringLiteral("clientId")), answer);
        RouteReply reply;
        reply.contentType = "image/png";
        reply.body = captchaImage(answer);
        return reply;
    });
    add(
        "POST", QStringLiteral("/rest/auth/v1/logout.do"),
        [](RouteContext &c) {
            // Ends the session held under the client id; the fixture's own sessionID goes on
            // working. A client that never signed in also gets a success.
            c.data.signedInClients.remove(param(c, QStringLiteral("clientId")));
            return ok();
        },
        true);

    // Classroom API.
    add("POST", QStringLiteral("/rest/v1/channelAuth"), [](RouteContext &c) {
        const auto user = sessionUser(c);
        // The session alone is not enough: the token must match too, and either failure gives the
        // same message.
        if (!user || user->value(QStringLiteral("token")).toString() != param(c, QStringLiteral("token")))
            return refuse(QStringLiteral("鉴权信息无效"));
        const auto channel = findChannel(c, param(c, QStringLiteral("channelID")));
        if (!channel)
            return refuse(QStringLiteral("频道不存在"));
        const QString openId = user->value(QStringLiteral("openId")).toString();
        // The tokens are built from the open id, so asking again gives the same ones: "u1" gets
        // "im-u1", "ali-u1" and "yy-u1".
        return ok(QJsonObject{{QStringLiteral("userToken"), QStringLiteral("im-") + openId},
                              {QStringLiteral("aliyunToken"), QStringLiteral("ali-") + openId},
                              {QStringLiteral("yyToken"), QStringLiteral("yy-") + openId},
                              {QStringLiteral("channel"), channel->value(QStringLiteral("record"))}});
    });
    // This pattern cannot swallow the longer ones below, since segmentsMatch() wants equal segment
    // counts: it splits into five segments, and "/rest/v1/channel/liveUsers/{id}" into six.
    add("GET", QStringLiteral("/rest/v1/channel/{id}"),
        [](RouteContext &c) { return channelRead(c, QString()); });
    add("GET", QStringLiteral("/rest/v1/channel/liveUsers/{id}"),
        [](RouteContext &c) { return channelRead(c, QStringLiteral("liveUsers")); });
    add("GET", QStringLiteral("/rest/v1/channel/handupUsers/{id}"),
        [](RouteContext &c) { return channelRead(c, QStringLiteral("handupUsers")); });
    add("GET", QStringLiteral("/rest/v1/channel/speakUsers/{id}"),
        [](RouteContext &c) { return channelRead(c, QStringLiteral("speakUsers")); });
    add("GET", QStringLiteral("/rest/v1/channel/user/{openId}"), [](RouteContext &c) {
        if (!sessionUser(c))
            return refuse(kSessionRefused);
        // sessionUser() checks who is asking, while the path names whose profile is wanted; the
        // two may differ.
        const auto user = findUser(c, QStringLiteral("openId"), c.args.value(0));
        return user ? ok(profile(*user)) : refuse(QStringLiteral("用户不存在"));
    });
    add("GET", QStringLiteral("/rest/v1/channel/channelUser/{openId}"), [](RouteContext &c) {
        if (!sessionUser(c))
            return refuse(kSessionRefused);
        const auto member = memberRecord(c, c.args.value(0));
        return member ? ok(*member) : refuse(QStringLiteral("用户不在频道中"));
    });
    add("GET", QStringLiteral("/rest/v1/channel/userState/{id}"), [](RouteContext &c) {
        const auto user = sessionUser(c);
        if (!user)
            return refuse(kSessionRefused);
        const auto channel = findChannel(c, c.args.value(0));
        if (!channel)
            return refuse(QStringLiteral("频道不存在"));
        const QJsonObject states = channel->value(QStringLiteral("userState")).toObject();
        // A user with no entry in the channel's userState gets 2.
        return ok(states.value(user->value(QStringLiteral("openId")).toString()).toInt(2));
    });
    add("GET", QStringLiteral("/rest/v1/app/channel/channelDetail/{code}"), [](RouteContext &c) {
        // Asks for a known user and some client id, but for no session. The parameter is
        // "clientID" here and "clientId" on the sign-in routes.
        if (!findUser(c, QStringLiteral("openId"), param(c, QStringLiteral("openID"))) ||
            param(c, QStringLiteral("clientID")).isEmpty())
            return refuse(kSessionRefused);
        for (const QJsonValue &channel : c.data.fixtures.value(QStringLiteral("channels")).toArray()) {
            const QJsonObject record = channel.toObject().value(QStringLiteral("record")).toObject();
            // Channels are searched by class room code instead of by id, and the first match
            // answers.
            if (record.value(QStringLiteral("classRoomCode")).toString() == c.args.value(0))
                return ok(QJsonObject{{QStringLiteral("channel"), record}});
        }
        return refuse(QStringLiteral("教室不存在"));
    });
    add("GET", QStringLiteral("/rest/v1/channelAuth/refreshUserSession"), [](RouteContext &c) {
        return sessionUser(c) && !param(c, QStringLiteral("clientID")).isEmpty() ? ok()
                                                                                 : refuse(kSessionRefused);
    });
    // Shared by the two stream routes. In place of a session it wants a known user and the
    // configured appID; agreementType matters just for pulling.
    const auto stream = [](RouteContext &c, bool pull) {
        if (!findUser(c, QStringLiteral("openId"), param(c, QStringLiteral("openID"))) ||
            param(c, QStringLiteral("appID")) != c.settings.appID)
            return refuse(kSessionRefused);
        if (pull && param(c, QStringLiteral("agreementType")) != QStringLiteral("1"))
            return refuse(QStringLiteral("agreementType 无效"));
        const auto channel = findChannel(c, param(c, QStringLiteral("channelID")));
        if (!channel)
            return refuse(QStringLiteral("频道不存在"));
        // One key both reads the address from the channel and names it in the answer.
        const QString key = pull ? QStringLiteral("broadcastStreamUrl") : QStringLiteral("pushStreamUrl");
        return ok(QJsonObject{{key, channel->value(key)}});
    };
    add("GET", QStringLiteral("/rest/v1/app/channelAuth/getBroadcastStreamUrl"),
        [stream](RouteContext &c) { return stream(c, true); });
    add("GET", QStringLiteral("/rest/v1/app/channelAuth/getPushStreamUrl"),
        [stream](RouteContext &c) { return stream(c, false); });
    add("POST", QStringLiteral("/rest/v1/oss/obtain/accessible/source"),
        [](RouteContext &c) { return courseware(c, false); });
    add("POST", QStringLiteral("/rest/v1/oss/obtain/global/accessible/source"),
        [](RouteContext &c) { return courseware(c, true); });
    add("POST", QStringLiteral("/rest/v1/oss/sources/upload/list"), [](RouteContext &c) {
        if (!sessionUser(c))
            return refuse(kSessionRefused);
        // Missing or non-numeric text becomes 0, and so does an item without originalType. A
        // request that leaves the parameter out therefore lists the items without a type, not all
        // of them.
        const int originalType = param(c, QStringLiteral("originalType")).toInt();
        QJsonArray list;
        for (const QJsonValue &item : c.data.fixtures.value(QStringLiteral("userCoursewares")).toArray()) {
            if (item.toObject().value(QStringLiteral("originalType")).toInt() == originalType)
                list.append(item);
        }
        return ok(QJsonObject{{QStringLiteral("list"), list}});
    });
    add("POST", QStringLiteral("/rest/v1/oss/sources/channel/upload/list"), [](RouteContext &c) {
        if (!sessionUser(c))
            return refuse(kSessionRefused);
        const auto channel = findChannel(c, param(c, QStringLiteral("channelID")));
        return channel
                   ? ok(QJsonObject{{QStringLiteral("list"), channel->value(QStringLiteral("coursewares"))}})
                   : refuse(QStringLiteral("频道不存在"));
    });
    add("GET", QStringLiteral("/rest/v1/channel/channelCourseware/{id}"), [](RouteContext &c) {
        // No session is asked for here, so an unknown channel is the one reason to refuse.
        const auto channel = findChannel(c, c.args.value(0));
        return channel ? ok(channel->value(QStringLiteral("mediaFiles")))
                       : refuse(QStringLiteral("频道不存在"));
    });
    add("POST", QStringLiteral("/rest/v1/oss/ppt/upload"),
        [](RouteContext &c) { return multipartCourseware(c, false); });
    add("POST", QStringLiteral("/rest/v1/oss/zip/upload"),
        [](RouteContext &c) { return multipartCourseware(c, true); });
    add("POST", QStringLiteral("/rest/v1/oss/delete/source"), [](RouteContext &c) {
        if (!sessionUser(c))
            return refuse(kSessionRefused);
        // remove() tells whether the record existed, so deleting the same upload twice succeeds
        // once and is refused the second time.
        if (!c.data.uploads.remove(param(c, QStringLiteral("uploadRecordId")).toLongLong())) {
            RouteReply reply = refuse(QStringLiteral("记录不存在"));
            // The finished envelope is parsed again to add "message" next to "errorMsg"; refuse()
            // has no argument for it.
            QJsonObject answer = QJsonDocument::fromJson(reply.body).object();
            answer.insert(QStringLiteral("message"), QStringLiteral("upload record not found"));
            reply.body = QJsonDocument(answer).toJson(QJsonDocument::Compact);
            return reply;
        }
        return ok();
    });
    add("GET", QStringLiteral("/rest/v1/app/channelAuth/getAuthKey"), [](RouteContext &c) {
        if (!findUser(c, QStringLiteral("openId"), param(c, QStringLiteral("openID"))))
            return refuse(kSessionRefused);
        const QString path = param(c, QStringLiteral("url"));
        // The key is the MD5 of the path followed by "-auth", so the same path gets the same key
        // each time and a caller can work out what to expect.
        return ok(QJsonObject{{QStringLiteral("url"), path},
                              {QStringLiteral("authKey"), schoolMd5(path + QStringLiteral("-auth"))}});
    });
    add(
        "POST", QStringLiteral("/sendGift/getFlowersTotalNum"),
        [](RouteContext &c) {
            // The parameter is "channelId" here and on the record routes below, not "channelID" as
            // on the classroom routes.
            const auto channel = findChannel(c, param(c, QStringLiteral("channelId")));
            return channel ? ok(channel->value(QStringLiteral("flowers")))
                           : refuse(QStringLiteral("频道不存在"));
        },
        true);
    // Shared by the two measurement routes, which differ in the field they check. The values are
    // checked but not stored by the handler.
    const auto record = [](RouteContext &c, const QString &field) {
        if (!findChannel(c, param(c, QStringLiteral("channelId"))) ||
            !findUser(c, QStringLiteral("openId"), param(c, QStringLiteral("anchorId"))))
            return refuse(QStringLiteral("频道或主播不存在"));
        bool isNumber = false;
        // toInt() wants a whole number: "35" passes, while "35.5" and a missing value leave
        // isNumber false.
        param(c, field).toInt(&isNumber);
        return isNumber && !param(c, QStringLiteral("clientTime")).isEmpty()
                   ? ok()
                   : refuse(QStringLiteral("参数错误"));
    };
    add(
        "POST", QStringLiteral("/rest/v1/channel/saveCpuUsageRecord"),
        [record](RouteContext &c) { return record(c, QStringLiteral("cpuUsage")); }, true);
    add(
        "POST", QStringLiteral("/rest/v1/channel/saveDelayRecord"),
        [record](RouteContext &c) { return record(c, QStringLiteral("delay")); }, true);

    // Common API.
    add("POST", QStringLiteral("/rest/v1/userBehavior/insertUserBehavior"),
        [](RouteContext &) { return ok(); }, true,
        {QStringLiteral("source"), QStringLiteral("deviceInfo"), QStringLiteral("appVersion"),
         QStringLiteral("systemInfo"), QStringLiteral("openId"), QStringLiteral("osType"),
         QStringLiteral("behaviorContent")});
    add(
        "POST", QStringLiteral("/rest/v1/appVersion/getNewestVersionV2"),
        [](RouteContext &c) {
            if (param(c, QStringLiteral("appPlatform")) != QStringLiteral("2"))
                return refuse(QStringLiteral("平台无效"));
            const QJsonValue offer = c.data.fixtures.value(QStringLiteral("newestVersion"));
            return ok(newestVersionFor(offer, param(c, QStringLiteral("version"))));
        },
        true);
    add("GET", QStringLiteral("/rest/v1/qiniu/getToken"), [](RouteContext &c) {
        if (param(c, QStringLiteral("bucketName")) != c.settings.bucket)
            return refuse(QStringLiteral("bucket 无效"));
        // The counter makes tokens distinct: "upload-token-7" is followed by "upload-token-8".
        // storageUpload() accepts a token only after the insert below.
        const QString token = QStringLiteral("upload-token-%1").arg(c.data.nextToken++);
        c.data.uploadTokens.insert(token);
        return ok(QJsonObject{{QStringLiteral("token"), token}});
    });

    // Outside services.
    add("GET", QStringLiteral("/geoip"), [](RouteContext &c) {
        // Bare JSON without the envelope. The address is that of the asking peer, while the
        // country is always "CN".
        return json(QJsonDocument(QJsonObject{{QStringLiteral("ip"), c.peerAddress},
                                              {QStringLiteral("country"), QStringLiteral("CN")}})
                        .toJson(QJsonDocument::Compact));
    });
    // Two routes share POST "/", so the accepts test decides between them and the labels
    // "/#storage" and "/#live" keep them apart. This one stands first, so a multipart request that
    // also has an Action goes to storage.
    r.append(Route{"POST",
                   QStringLiteral("/"),
                   QStringLiteral("/#storage"),
                   false,
                   {},
                   [](const RecordedRequest &req) {
                       return req.header("content-type").startsWith("multipart/form-data");
                   },
                   storageUpload});
    r.append(Route{"POST",
                   QStringLiteral("/"),
                   QStringLiteral("/#live"),
                   false,
                   {},
                   [](const RecordedRequest &req) { return req.has(QStringLiteral("Action")); },
                   liveApi});
    add("GET", QStringLiteral("/op/gf/webapi/getScenes"), [](RouteContext &c) {
        const QString id = param(c, QStringLiteral("id"));
        // The signature is the SHA-1 of the prefix directly followed by the id, in lower-case hex;
        // upper-case digits would not match.
        const QString expected = QString::fromLatin1(
            QCryptographicHash::hash((c.settings.thumbSignPrefix + id).toUtf8(), QCryptographicHash::Sha1)
                .toHex());
        if (param(c, QStringLiteral("sign")) != expected)
            return refuse(QStringLiteral("签名错误"));
        return ok(c.data.fixtures.value(QStringLiteral("mediaScenes")));
    });
    // Called last, so on a clash with a route it appends, the routes above win.
    addTimetableRoutes(r);
    return r;
}

// Compares segment by segment, where a segment in braces accepts one non-empty value.
// "/rest/v1/channel/user/{openId}" against "/rest/v1/channel/user/u7" puts "u7" into args;
// handlers read such values by position, not by name.
bool segmentsMatch(const QString &pattern, const QString &path, QStringList *args)
{
    const QStringList want = pattern.split(QLatin1Char('/'));
    const QStringList got = path.split(QLatin1Char('/'));
    // A placeholder stands for exactly one segment. A trailing slash adds an empty segment, so
    // such a path fails here.
    if (want.size() != got.size())
        return false;
    // Values are collected aside, so a mismatch in a later segment leaves the caller's args
    // unchanged.
    QStringList values;
    for (qsizetype i = 0; i < want.size(); ++i) {
        if (want[i].startsWith(QLatin1Char('{'))) {
            if (got[i].isEmpty())
                return false;
            values.append(got[i]);
        } else if (want[i] != got[i]) {
            return false;
        }
    }
    *args = values;
    return true;
}

} // namespace

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    // The parser stores header names in lower case, so the wanted name is lowered to match.
    return headers.value(name.toLower());
}

const QList<Route> &schoolRoutes()
{
    // Built on the first call, which C++ makes thread-safe, and constant afterwards. The pointers
    // that matchRoute() returns therefore stay valid for the life of the program.
    static const QList<Route> routes = buildRoutes();
    return routes;
}

const Route *matchRoute(const RecordedRequest &request, QStringList *args)
{
    // Table order decides between routes that fit alike. args must not be null, because a match
    // writes to it; when no route fits, the result is null.
    for (const Route &route : schoolRoutes()) {
        if (route.method == request.method && segmentsMatch(route.pattern, request.path, args) &&
            (!route.accepts || route.accepts(request)))
            return &route;
    }
    return nullptr;
}

// Joins the sorted parameters and appends the app key. With the key "K", the parameters c=3, an
// empty B, a=1 and sign=x give "a=1&B&c=3&key=K".
QString schoolSignedText(const Params &params, const QStringList &excluded, const QString &appKey)
{
    Params signedParams;
    for (const auto &pair : params) {
        // The signature cannot cover itself, so "sign" is always left out, along with the names
        // the route excludes.
        if (pair.first != QStringLiteral("sign") && !excluded.contains(pair.first))
            signedParams.append(pair);
    }
    // The sort ignores case, and being stable it keeps repeated names in the order they were sent;
    // otherwise the same request could yield different texts.
    std::stable_sort(signedParams.begin(), signedParams.end(), [](const auto &a, const auto &b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    QStringList pairs;
    // An empty value leaves the bare name without "=", which the client has to do as well.
    for (const auto &[name, value] : signedParams)
        pairs.append(value.isEmpty() ? name : name + QLatin1Char('=') + value);
    return pairs.join(QLatin1Char('&')) + QStringLiteral("&key=") + appKey;
}

QString schoolMd5(const QString &text)
{
    // Hashes the UTF-8 bytes and returns 32 lower-case hex digits, so a comparison with upper-case
    // digits has to ignore case.
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QByteArray envelope(bool state, const QJsonValue &objData, const QString &errorMsg)
{
    QJsonObject answer{{QStringLiteral("state"), state}, {QStringLiteral("errorMsg"), errorMsg}};
    // objData is present in every answer, as null when there is nothing to send, so a client can
    // rely on the key.
    answer.insert(QStringLiteral("objData"), objData);
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

QJsonObject defaultFixtures()
{
    // Resources linked in from a static library are not registered by themselves, so this has to
    // run before the ":/" path is opened.
    initSchoolResources();
    QFile file(QStringLiteral(":/school/fixtures/school-fixtures.json"));
    file.open(QIODevice::ReadOnly);
    // The file is parsed anew on each call, so callers get independent objects; text that is not a
    // JSON object gives an empty one.
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace school
