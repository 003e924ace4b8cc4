/*
 * String helpers for blank tests and trimming, number conversion, version comparison, size and
 * time formatting, MIME lookup and resource text. They are free functions without shared mutable
 * state, so no order of calls is needed. One white-space test underlies the blank checks, trimming
 * and integer parsing, and a change to it reaches all of them. The narrow number conversions share
 * one template, and version parts and time stamps share one lenient integer parser.
 */
#include "Foundation/NSString/NSString+WJCommon.h"

#include "Foundation/NSData/NSData+WJEncode.h"
#include "Foundation/NSNumber/NSNumber+WJCommon.h"
#include "Foundation/NSString/WJICU.h"

#include <unicode/smpdtfmt.h>

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QRandomGenerator>

#include <array>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace WJ {
namespace {

// Covers tab, the line and paragraph breaks and the Unicode space separators, among them the
// no-break space. A zero-width space is a format character and counts as text.
bool isWhiteSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\t' || (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029 ||
           c.category() == QChar::Separator_Space;
}

// Leading white space, an optional sign and the leading digits; 0 without digits, saturating.
qint64 leadingInteger(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && isWhiteSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    constexpr qint64 limit = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        const int digit = text[i].unicode() - u'0';
        // Tests before multiplying, so the value cannot overflow. At 922337203685477580 a digit 7
        // gives exactly the maximum, while an 8 saturates, and further digits leave it there. The
        // negative side stops at minus the maximum, so the negation below cannot overflow either.
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    return negative ? -value : value;
}

// Narrowing keeps the low bits instead of clamping: the integer 300 read as quint8 gives 44, and
// -1 read as quint64 gives 2^64 - 1.
template<typename T> T numberAs(QStringView text)
{
    const QVariant number = wj_numberValue(text);
    switch (number.typeId()) {
    case QMetaType::Bool:
        return T(number.toBool());
    case QMetaType::LongLong:
        return T(number.toLongLong());
    case QMetaType::Double: {
        // The fraction is cut toward zero, so -1.9 gives -1. The range tests must precede the
        // casts, because converting a double that does not fit the integer type is undefined.
        const double value = std::trunc(number.toDouble());
        if (std::isnan(value))
            return 0;
        if (value >= 0x1p63)
            return T(value >= 0x1p64 ? std::numeric_limits<quint64>::max() : quint64(value));
        if (value < -0x1p63)
            return T(std::numeric_limits<qint64>::min());
        return T(qint64(value));
    }
    default:
        return 0;
    }
}

std::optional<QString> readResource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return wj_UTF8String(file.readAll());
}

} // namespace

// True at the first character that is not white space, so empty and blank texts both give false.
bool wj_isSafe(QStringView text)
{
    for (const QChar c : text) {
        if (!isWhiteSpace(c))
            return true;
    }
    return false;
}

bool wj_isEmpty(const QString &text)
{
    return !wj_isSafe(text);
}

// Text counts as empty when it is blank, containers when they have no elements. Types that are not
// listed, numbers and booleans among them, count as empty whatever their value.
bool wj_isEmpty(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return wj_isEmpty(value.toString());
    case QMetaType::QStringList:
        return value.toStringList().isEmpty();
    case QMetaType::QVariantList:
        return value.toList().isEmpty();
    case QMetaType::QVariantMap:
        return value.toMap().isEmpty();
    case QMetaType::QVariantHash:
        return value.toHash().isEmpty();
    case QMetaType::QJsonValue:
        return wj_isEmpty(value.toJsonValue());
    case QMetaType::QJsonArray:
        return value.toJsonArray().isEmpty();
    case QMetaType::QJsonObject:
        return value.toJsonObject().isEmpty();
    default:
        return true;
    }
}

bool wj_isEmpty(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return wj_isEmpty(value.toString());
    case QJsonValue::Array:
        return value.toArray().isEmpty();
    case QJsonValue::Object:
        return value.toObject().isEmpty();
    default:
        return true;
    }
}

QString wj_stringByTrim(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isWhiteSpace(text[begin]))
        ++begin;
    while (end > begin && isWhiteSpace(text[end - 1]))
        --end;
    return text.mid(begin, end - begin).toString();
}

// Accepts ASCII digits only, and an empty text passes because no character fails the test.
bool wj_isAllNum(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

qsizetype caculateStringInt(QStringView text)
{
    qsizetype length = 0;
    // ASCII counts 1 and any other UTF-16 unit 2, so a character outside the basic plane, stored
    // as a surrogate pair, counts 4.
    for (const QChar c : text)
        length += c.unicode() < 128 ? 1 : 2;
    return length;
}

QString removeLastSubString(const QString &text, QStringView suffix)
{
    // Every text ends with the empty suffix and chopping it removes nothing, so the loop below
    // would not end. Otherwise the suffix is removed as often as it repeats: fooabab without ab is
    // foo.
    if (suffix.isEmpty())
        return text;
    QStringView rest(text);
    while (rest.endsWith(suffix))
        rest.chop(suffix.size());
    return rest.toString();
}

Range wj_rangeOfAll(QStringView text)
{
    return {0, text.size()};
}

// Gives nullopt for an unpaired surrogate, which has no UTF-8 form, instead of putting a
// replacement character in its place.
std::optional<QByteArray> wj_dataValue(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return std::nullopt;
    }
    return text.toUtf8();
}

QVariant wj_numberValue(QStringView text, const QLocale &locale)
{
    return wj_numberWithString(text, locale);
}

qint8 wj_charValue(QStringView text)
{
    return numberAs<qint8>(text);
}
quint8 wj_unsignedCharValue(QStringView text)
{
    return numberAs<quint8>(text);
}
qint16 wj_shortValue(QStringView text)
{
    return numberAs<qint16>(text);
}
quint16 wj_unsignedShortValue(QStringView text)
{
    return numberAs<quint16>(text);
}
quint32 wj_unsignedIntValue(QStringView text)
{
    return numberAs<quint32>(text);
}
qint64 wj_longValue(QStringView text)
{
    return numberAs<qint64>(text);
}
quint64 wj_unsignedLongValue(QStringView text)
{
    return numberAs<quint64>(text);
}
quint64 wj_unsignedLongLongValue(QStringView text)
{
    return numberAs<quint64>(text);
}
quint64 wj_unsignedIntegerValue(QStringView text)
{
    return numberAs<quint64>(text);
}

// Returns 1 when version is the lower, 0 when it is the higher, 2 when they are equal and 3 when
// either is blank. Parts compare as numbers and missing ones count as 0: 1.10 is above 1.9, and
// 1.2 equals 1.2.0. Only a part's leading digits matter, so 3b2 counts as 3.
unsigned wj_compareVesion(const QString &version, const QString &other)
{
    if (wj_isEmpty(version) || wj_isEmpty(other))
        return 3;
    const QList<QStringView> mine = QStringView(version).split(u'.');
    const QList<QStringView> theirs = QStringView(other).split(u'.');
    for (qsizetype i = 0; i < qMax(mine.size(), theirs.size()); ++i) {
        const qint64 a = i < mine.size() ? leadingInteger(mine[i]) : 0;
        const qint64 b = i < theirs.size() ? leadingInteger(theirs[i]) : 0;
        if (a < b)
            return 1;
        if (a > b)
            return 0;
    }
    return 2;
}

QString wj_getRandomString()
{
    static constexpr char16_t alphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString text(4, Qt::Uninitialized);
    // The bound of 36 covers the letters and digits and leaves out the terminating zero of the
    // array.
    for (QChar &c : text)
        c = QChar(alphabet[QRandomGenerator::system()->bounded(36)]);
    return text;
}

QString wj_stringFromFileSize(quint64 bytes)
{
    return convertDataSize(bytes, false);
}

QString wj_stringFromDiskSize(quint64 bytes)
{
    return convertDataSize(bytes, true);
}

QString convertDataSize(quint64 bytes, bool diskMode)
{
    if (bytes == 0)
        return u"0 B"_s;
    static constexpr std::array<QLatin1StringView, 9> units = {
        QLatin1StringView("B"),  QLatin1StringView("KB"), QLatin1StringView("MB"),
        QLatin1StringView("GB"), QLatin1StringView("TB"), QLatin1StringView("PB"),
        QLatin1StringView("EB"), QLatin1StringView("ZB"), QLatin1StringView("YB"),
    };
    const double base = diskMode ? 1000.0 : 1024.0;
    const double count = double(bytes);
    std::size_t unit = 0;
    double scale = 1.0;
    // Moves up a unit while the count reaches the next one: 1536 gives 1.50 KB with base 1024 and
    // 1.54 KB with base 1000, while 1023 stays 1023.00 B with base 1024.
    while (unit + 1 < units.size() && count >= scale * base) {
        scale *= base;
        ++unit;
    }
    return QString::number(count / scale, 'f', 2) + u' ' + units[unit];
}

QString MIMEType(QStringView path)
{
    // Only the last path component is searched, so a dot in a folder name is ignored; b.tar.gz
    // gives gz. Without an extension the whole argument is taken as one, which lets callers pass
    // just png.
    const QStringView component = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = component.lastIndexOf(u'.');
    QStringView extension = dot >= 0 ? component.mid(dot + 1) : QStringView();
    if (!wj_isSafe(extension)) {
        extension = path;
        if (extension.startsWith(u'.'))
            extension = extension.mid(1);
    }
    static const QMimeDatabase database;
    // Matches on the made-up file name alone, so no file needs to exist or is read.
    const QMimeType type =
        database.mimeTypeForFile(u"file."_s + extension.toString(), QMimeDatabase::MatchExtension);
    return type.isValid() ? type.name() : u"application/octet-stream"_s;
}

QString mimeTypeForFileAtPath(QStringView path)
{
    return MIMEType(path);
}

std::optional<QString> wj_stringNamed(const QString &name)
{
    // The exact name wins; the .txt form is tried when that resource cannot be opened or decoded.
    if (auto text = readResource(u":/"_s + name))
        return text;
    return readResource(u":/"_s + name + u".txt"_s);
}

QString wj_timeStamp()
{
    return QString::number(QDateTime::currentMSecsSinceEpoch());
}

QString wj_timeStampToString(QStringView stamp, const QString &format, const QLocale &locale,
                             const QTimeZone &zone)
{
    const qint64 value = leadingInteger(stamp);
    // Values above ten thousand million are taken as milliseconds, others as seconds: 1700000000
    // and 1700000000000 give the same moment. A stamp without digits is 0, the start of 1970.
    const double milliseconds = value > 10000000000LL ? double(value) : double(value) * 1000.0;
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat formatter(Internal::toIcu(format), Internal::icuLocale(locale), status);
    if (U_FAILURE(status))
        return {};
    // The formatter takes ownership of the zone, so the smart pointer must let go of it or it
    // would be deleted twice.
    formatter.adoptTimeZone(Internal::icuTimeZone(zone).release());
    icu::UnicodeString out;
    formatter.format(milliseconds, out);
    return Internal::fromIcu(out);
}

QString wj_handleURL(const QString &text)
{
    if (wj_isEmpty(text) || !text.startsWith(u"http://"))
        return text;
    QString upgraded = text;
    return upgraded.replace(u"http://"_s, u"https://"_s);
}

std::optional<QJsonValue> wj_jsonValueDecoded(const QString &text)
{
    return wj_jsonValueDecoded(text.toUtf8());
}

} // namespace WJ
