/*
 * Replaces the values of credential keys with a fixed mask in maps, JSON and free text. Maps and
 * JSON are copied member by member, and a string found on the way goes to maskSecretsInText(),
 * which parses it as JSON and walks that in turn; so the functions call each other until the
 * nesting ends. Text that is no JSON object or array is searched with patterns built from the same
 * key list.
 */
#include "QVLogMask.h"

#include "QVLog.h"

#include <QJsonDocument>
#include <QRegularExpression>

namespace {

QVariant maskValue(const QVariant &value);
QJsonValue maskJson(const QJsonValue &value);

// The whole key must match: "TOKEN" is masked, while "tokenCount" is not and has its value
// searched instead.
bool isSecretKey(const QString &key)
{
    return QVLogSecretKeys().contains(key, Qt::CaseInsensitive);
}

// Text that names none of the keys holds no secret: most values skip the parsing below.
bool mayHoldSecret(const QString &text)
{
    for (const QString &key : QVLogSecretKeys()) {
        // A substring test may pass too much: the text "tokenizer" goes on to the parsing and
        // comes back unchanged.
        if (text.contains(key, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QVariantMap maskMap(const QVariantMap &map)
{
    QVariantMap masked;
    // A secret key hides its whole value, even a nested map, so nothing below it is visited.
    for (auto it = map.begin(); it != map.end(); ++it)
        masked.insert(it.key(), isSecretKey(it.key()) ? QVariant(QVLogMaskedValue()) : maskValue(it.value()));
    return masked;
}

QVariant maskValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap:
        return maskMap(value.toMap());
    case QMetaType::QVariantList: {
        QVariantList list;
        for (const QVariant &item : value.toList())
            list << maskValue(item);
        return list;
    }
    case QMetaType::QJsonObject:
        return QVLog::maskSecrets(value.toJsonObject());
    case QMetaType::QJsonArray:
        // maskJson() takes and returns a QJsonValue, so the array is wrapped and unwrapped to keep
        // the variant's type.
        return maskJson(value.toJsonArray()).toArray();
    case QMetaType::QJsonValue:
        return maskJson(value.toJsonValue());
    case QMetaType::QString:
        return QVLog::maskSecretsInText(value.toString());
    default:
        break;
    }
    // Maps of other libraries (an ordered map) that convert to a QVariantMap.
    if (value.metaType().id() >= QMetaType::User &&
        QMetaType::canConvert(value.metaType(), QMetaType::fromType<QVariantMap>()))
        return maskMap(value.toMap());
    return value;
}

QJsonValue maskJson(const QJsonValue &value)
{
    if (value.isObject())
        return QVLog::maskSecrets(value.toObject());
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue &item : value.toArray())
            array.append(maskJson(item));
        return array;
    }
    if (value.isString())
        return QVLog::maskSecretsInText(value.toString());
    return value;
}

QString keyAlternatives()
{
    QStringList escaped;
    for (const QString &key : QVLogSecretKeys())
        escaped << QRegularExpression::escape(key);
    return escaped.join(u'|');
}

} // namespace

// One list feeds the key test, the quick text test and the patterns, so a key added here reaches
// all of them; only the header pattern spells out its own name. The patterns bound a key on both
// sides, so the order of "token" and "userToken" does not matter.
const QStringList &QVLogSecretKeys()
{
    static const QStringList keys{
        QStringLiteral("password"),  QStringLiteral("verifyCode"),  QStringLiteral("token"),
        QStringLiteral("userToken"), QStringLiteral("aliyunToken"), QStringLiteral("yyToken"),
        QStringLiteral("sessionID"), QStringLiteral("salt"),        QStringLiteral("Authorization")};
    return keys;
}

QVariantMap QVLog::maskSecrets(const QVariantMap &parameters)
{
    return maskMap(parameters);
}

QJsonObject QVLog::maskSecrets(const QJsonObject &parameters)
{
    QJsonObject masked;
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        masked.insert(it.key(),
                      isSecretKey(it.key()) ? QJsonValue(QVLogMaskedValue()) : maskJson(it.value()));
    return masked;
}

QString QVLog::maskSecretsInText(const QString &text)
{
    if (!mayHoldSecret(text))
        return text;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (document.isObject()) {
        const QJsonObject masked = maskSecrets(document.object());
        // Equal means nothing was masked, and the caller gets the text back with its own spacing;
        // otherwise the JSON is written anew in compact form.
        return masked == document.object()
                   ? text
                   : QString::fromUtf8(QJsonDocument(masked).toJson(QJsonDocument::Compact));
    }
    if (document.isArray()) {
        const QJsonArray masked = maskJson(document.array()).toArray();
        return masked == document.array()
                   ? text
                   : QString::fromUtf8(QJsonDocument(masked).toJson(QJsonDocument::Compact));
    }

    constexpr auto caseless = QRegularExpression::CaseInsensitiveOption;
    // The key must stand at the start or after "&", "?" or white space, and the value ends at the
    // next "&" or white space: "a=1&token=x y" becomes "a=1&token=****** y".
    static const QRegularExpression query(QStringLiteral("(^|[&?\\s])(%1)=([^&\\s]*)").arg(keyAlternatives()),
                                          caseless);
    static const QRegularExpression jsonString(
        QStringLiteral("(\"(?:%1)\"\\s*:\\s*)\"(?:[^\"\\\\]|\\\\.)*\"").arg(keyAlternatives()), caseless);
    static const QRegularExpression jsonNumber(
        QStringLiteral("(\"(?:%1)\"\\s*:\\s*)(-?\\d[\\d.eE+-]*)").arg(keyAlternatives()), caseless);
    // An HTTP header line: the credential runs to the end of the line.
    static const QRegularExpression header(
        QStringLiteral("\\b(authorization)[ \\t]*:[ \\t]*[^\"\\r\\n][^\\r\\n]*"), caseless);
    QString masked = text;
    masked.replace(query, QStringLiteral("\\1\\2=") + QVLogMaskedValue());
    masked.replace(jsonString, QStringLiteral("\\1\"") + QVLogMaskedValue() + u'"');
    // A number becomes quoted text, so "token": 12 turns into "token": "******" and the pair stays
    // valid JSON.
    masked.replace(jsonNumber, QStringLiteral("\\1\"") + QVLogMaskedValue() + u'"');
    masked.replace(header, QStringLiteral("\\1: ") + QVLogMaskedValue());
    return masked;
}
