#include "QVLogMask.h"

#include "QVLog.h"

#include <QJsonDocument>
#include <QRegularExpression>

namespace {

QVariant maskValue(const QVariant &value);

QVariantMap maskMap(const QVariantMap &map)
{
    QVariantMap masked;
    for (auto it = map.begin(); it != map.end(); ++it)
        masked.insert(it.key(), QVLogSecretKeys().contains(it.key()) ? QVariant(QVLogMaskedValue()) : maskValue(it.value()));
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
    default:
        return value;
    }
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

const QStringList &QVLogSecretKeys()
{
    static const QStringList keys{QStringLiteral("password"), QStringLiteral("verifyCode"), QStringLiteral("token"),
                                  QStringLiteral("userToken"), QStringLiteral("aliyunToken"), QStringLiteral("yyToken"),
                                  QStringLiteral("sessionID"), QStringLiteral("salt")};
    return keys;
}

QVariantMap QVLog::maskSecrets(const QVariantMap &parameters) { return maskMap(parameters); }

QJsonObject QVLog::maskSecrets(const QJsonObject &parameters)
{
    QJsonObject masked;
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        masked.insert(it.key(), QVLogSecretKeys().contains(it.key()) ? QJsonValue(QVLogMaskedValue()) : maskJson(it.value()));
    return masked;
}

QString QVLog::maskSecretsInText(const QString &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (document.isObject())
        return QString::fromUtf8(QJsonDocument(maskSecrets(document.object())).toJson(QJsonDocument::Compact));
    if (document.isArray())
        return QString::fromUtf8(QJsonDocument(maskJson(document.array()).toArray()).toJson(QJsonDocument::Compact));

    static const QRegularExpression query(QStringLiteral("(^|[&?\\s])(%1)=([^&\\s]*)").arg(keyAlternatives()));
    static const QRegularExpression jsonString(QStringLiteral("(\"(?:%1)\"\\s*:\\s*)\"(?:[^\"\\\\]|\\\\.)*\"").arg(keyAlternatives()));
    static const QRegularExpression jsonNumber(QStringLiteral("(\"(?:%1)\"\\s*:\\s*)(-?\\d[\\d.eE+-]*)").arg(keyAlternatives()));
    QString masked = text;
    masked.replace(query, QStringLiteral("\\1\\2=") + QVLogMaskedValue());
    masked.replace(jsonString, QStringLiteral("\\1\"") + QVLogMaskedValue() + u'"');
    masked.replace(jsonNumber, QStringLiteral("\\1\"") + QVLogMaskedValue() + u'"');
    return masked;
}
