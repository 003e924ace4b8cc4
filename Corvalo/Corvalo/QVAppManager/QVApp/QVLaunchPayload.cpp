/*
 * Turns a launch URL into checked JSON text plus the open id it names, and tells whether stored
 * launch JSON belongs to a given user. Decoding runs in a fixed order, and the first step that
 * fails ends it with nullopt. Both entry points extract the open id through the same helper, so
 * the texts they compare have one form.
 */
#include "Corvalo/QVAppManager/QVApp/QVLaunchPayload.h"

#include "Corvalo/Models/QVModelJson.h"
#include "Foundation/NSString/NSString+WJCommon.h"
#include "Foundation/NSString/NSString+WJEncrypt.h"
#include "Foundation/NSString/NSString+WJURLEncode.h"

#include <QJsonObject>
#include <QRegularExpression>

namespace {

bool hasScheme(const QString &text)
{
    // The first character must be a letter, so bare JSON such as {"openID":7} fails here; a match
    // also guarantees the colon that the decoder cuts at.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    return scheme.match(text).hasMatch();
}

// Numbers where numbers belong and text where text belongs; absent keys are fine.
bool fieldsHaveTheirKinds(const QJsonObject &json)
{
    for (const char *key : {"openID", "channelID", "userRole"}) {
        const QJsonValue value = json.value(QLatin1StringView(key));
        // An explicit null passes like an absent key, but a quoted number such as "7" is refused.
        if (!value.isUndefined() && !value.isNull() && !value.isDouble())
            return false;
    }
    for (const char *key : {"sessionID", "token"}) {
        const QJsonValue value = json.value(QLatin1StringView(key));
        if (!value.isUndefined() && !value.isNull() && !value.isString())
            return false;
    }
    return true;
}

QString openIDOf(const QJsonObject &json)
{
    return QVModelJson::text(json.value(QLatin1StringView("openID"))).value_or(QString());
}

} // namespace

std::optional<QVLaunchPayload> QVDecodeLaunchURL(const QString &url, const QString &applicationKey)
{
    if (!hasScheme(url))
        return std::nullopt;
    // The raw text: QUrl would re-encode it.
    QString resource = url.mid(url.indexOf(u':') + 1);
    if (resource.startsWith(QStringLiteral("//")))
        resource.remove(0, 2);
    if (WJ::wj_isEmpty(resource))
        return std::nullopt;

    // With two passes %257B becomes %7B and then {, which the plain-JSON test below looks for.
    QString text = WJ::wj_decode(WJ::wj_decode(resource));
    if (!text.startsWith(u'{')) {
        const std::optional<QString> decrypted =
            WJ::qv_decryptedWithAESUsingKey(text, applicationKey, std::nullopt);
        if (!decrypted)
            return std::nullopt;
        text = *decrypted;
    }
    const std::optional<QJsonValue> json = WJ::wj_jsonValueDecoded(text);
    if (!json || !json->isObject() || !fieldsHaveTheirKinds(json->toObject()))
        return std::nullopt;
    return QVLaunchPayload{text, openIDOf(json->toObject())};
}

bool QVLaunchPayloadNamesUser(const QString &json, const QString &openID)
{
    const std::optional<QJsonValue> value = WJ::wj_jsonValueDecoded(json);
    // Without the isEmpty test, a payload that names nobody would match an empty openID.
    return value && value->isObject() && !openID.isEmpty() && openIDOf(value->toObject()) == openID;
}
