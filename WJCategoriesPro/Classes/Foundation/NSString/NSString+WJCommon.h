// Common text operations: emptiness, trimming, numbers, versions, sizes, MIME types, resources and
// time stamps. White space here is Unicode category Zs, tab, U+000A to U+000D, U+0085, U+2028 and
// U+2029, tested one UTF-16 unit at a time.
#pragma once

#include <optional>
#include <QJsonValue>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <QTimeZone>
#include <QVariant>

namespace WJ {

/// A location and a length in UTF-16 units.
struct Range
{
    qsizetype location = 0;
    qsizetype length = 0;
    friend bool operator==(const Range &, const Range &) = default;
};

// Any thread.

/// True when the text holds at least one unit outside white space.
bool wj_isSafe(QStringView text);

/// False only for a text that is safe (wj_isSafe) or a list or map with at least one element.
/// A missing value and values of any other kind (numbers, JSON null, bytes) count as empty.
bool wj_isEmpty(const QString &text);
bool wj_isEmpty(const QVariant &value);
bool wj_isEmpty(const QJsonValue &value);

/// The text without leading and trailing white space.
QString wj_stringByTrim(QStringView text);
/// True when every unit is an ASCII digit; true for the empty text.
bool wj_isAllNum(QStringView text);
/// Display length: 1 for each unit below 128, 2 for each other unit.
qsizetype caculateStringInt(QStringView text);
/// The text with `suffix` removed from its end as long as it ends with it; an empty suffix changes nothing.
QString removeLastSubString(const QString &text, QStringView suffix);
/// Location 0 and the text's length.
Range wj_rangeOfAll(QStringView text);
/// The UTF-8 bytes; nullopt when the text holds an unpaired surrogate.
std::optional<QByteArray> wj_dataValue(QStringView text);

/// wj_numberWithString of the text: a bool, qint64 or double QVariant, or an invalid QVariant.
QVariant wj_numberValue(QStringView text, const QLocale &locale = QLocale());
/// The number of wj_numberValue cut to the named width (fractions toward zero); 0 without a number.
qint8 wj_charValue(QStringView text);
quint8 wj_unsignedCharValue(QStringView text);
qint16 wj_shortValue(QStringView text);
quint16 wj_unsignedShortValue(QStringView text);
quint32 wj_unsignedIntValue(QStringView text);
qint64 wj_longValue(QStringView text);
quint64 wj_unsignedLongValue(QStringView text);
quint64 wj_unsignedLongLongValue(QStringView text);
quint64 wj_unsignedIntegerValue(QStringView text);

/// Compares dotted versions part by part as integers, a missing part counting 0:
/// 1 when `version` is older than `other`, 0 when newer, 2 when equal, 3 when either is empty.
unsigned wj_compareVesion(const QString &version, const QString &other);

/// 4 characters drawn uniformly from "A"-"Z" and "0"-"9" by the system's random source.
QString wj_getRandomString();
/// Readable size in steps of 1024 ("%.2f" and the unit B, KB, ... YB; "0 B" for 0).
QString wj_stringFromFileSize(quint64 bytes);
/// Readable size in steps of 1000.
QString wj_stringFromDiskSize(quint64 bytes);
/// The common routine of the two above; `diskMode` selects steps of 1000.
QString convertDataSize(quint64 bytes, bool diskMode);

/// The preferred MIME type of a path's extension, or "application/octet-stream". When the last
/// component has no extension, the whole text less one leading "." is looked up as the extension.
QString MIMEType(QStringView path);
QString mimeTypeForFileAtPath(QStringView path);

/// The UTF-8 text of the application resource ":/<name>", else of ":/<name>.txt"; nullopt when
/// neither reads.
std::optional<QString> wj_stringNamed(const QString &name);

/// The current time in whole milliseconds since 1970-01-01 00:00 UTC, as decimal digits.
QString wj_timeStamp();
/// The moment of a time stamp written with an ICU date pattern. The stamp is milliseconds when
/// above 10000000000 and seconds otherwise.
QString wj_timeStampToString(QStringView stamp, const QString &format, const QLocale &locale = QLocale(),
                             const QTimeZone &zone = QTimeZone::systemTimeZone());

/// Every "http://" replaced by "https://" when the text is not empty and begins with "http://".
QString wj_handleURL(const QString &text);

/// The JSON object or array in the text's UTF-8 bytes (see the data operation of the same name).
std::optional<QJsonValue> wj_jsonValueDecoded(const QString &text);

} // namespace WJ
