/*
 * Turns a QVariant into text for a log line. The value is first checked all the way down for
 * things JSON can't hold; if it passes it is written as JSON, otherwise the whole value falls back
 * to Qt's debug output.
 */
#include "PrettyPrintedLog.h"

#include "QVLog.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// Calls itself for the elements of lists, maps and hashes, so a single date deep inside makes the
// entire container invalid. An empty container passes.
bool isValidJson(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
    case QMetaType::Bool:
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::QJsonObject:
    case QMetaType::QJsonArray:
    case QMetaType::QJsonDocument:
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        // JSON has no notation for NaN or infinity.
        return std::isfinite(value.toDouble());
    case QMetaType::QJsonValue:
        return !value.toJsonValue().isUndefined();
    case QMetaType::QStringList:
        return true;
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        return std::all_of(list.begin(), list.end(), isValidJson);
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        return std::all_of(map.begin(), map.end(), isValidJson);
    }
    case QMetaType::QVariantHash: {
        const QVariantHash hash = value.toHash();
        return std::all_of(hash.begin(), hash.end(), isValidJson);
    }
    default:
        return false;
    }
}

QString qtDescription(const QVariant &value)
{
    QString text;
    // The temporary QDebug ends with this statement, so its output is complete in text before the
    // return.
    QDebug(&text).noquote() << value;
    return text;
}

} // namespace

std::optional<QString> ppl_convertToJsonString(const QVariant &value)
{
    if (!isValidJson(value))
        return std::nullopt;
    const QJsonValue json = QJsonValue::fromVariant(value);
    // Indented output ends with a line feed, which trimmed() takes off so that the log line gets
    // no blank line after it.
    if (json.isObject())
        return QString::fromUtf8(QJsonDocument(json.toObject()).toJson(QJsonDocument::Indented)).trimmed();
    if (json.isArray())
        return QString::fromUtf8(QJsonDocument(json.toArray()).toJson(QJsonDocument::Indented)).trimmed();
    // A fragment: write it inside an array and take the element's text.
    const QByteArray wrapped = QJsonDocument(QJsonArray{json}).toJson(QJsonDocument::Compact);
    // For 12.5 the array text is [12.5], six characters long; taking four from index 1 leaves
    // 12.5.
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

QString QVLog::describe(const QVariant &value)
{
    if (const std::optional<QString> json = ppl_convertToJsonString(value))
        return *json;
    return qtDescription(value);
}

QByteArray QVLogDetail::describeUtf8(const QVariant &value)
{
    return QVLog::describe(value).toUtf8();
}
