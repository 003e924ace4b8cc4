/*
 * Reads a number from text in three stages, and the first that recognises the text decides: a
 * table of fixed words, a hexadecimal prefix, then ICU's number format for the locale. The first
 * two work on a trimmed, lower-cased copy; the last gets the text as it was passed in. An invalid
 * QVariant means "no number" at each stage.
 */
#include "Foundation/NSNumber/NSNumber+WJCommon.h"

#include "Foundation/NSString/NSString+WJCommon.h"
#include "Foundation/NSString/WJICU.h"

#include <unicode/fmtable.h>
#include <unicode/numfmt.h>
#include <unicode/parsepos.h>

#include <QHash>

using namespace Qt::StringLiterals;

namespace WJ {
namespace {

// Made once per process; a QVariant() entry stands for "no number".
const QHash<QString, QVariant> &wordTable()
{
    static const QHash<QString, QVariant> table = {
        {u"true"_s, true},      {u"yes"_s, true},        {u"false"_s, false},       {u"no"_s, false},
        {u"nil"_s, QVariant()}, {u"null"_s, QVariant()}, {u"<null>"_s, QVariant()},
    };
    return table;
}

int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

// The text is lower case already.
QVariant hexNumber(QStringView digits, bool negative)
{
    quint64 value = 0;
    qsizetype read = 0;
    for (const QChar ch : digits) {
        const int digit = hexDigit(ch.unicode());
        // Reading ends at the first other character, so 0x1fz gives 31, while 0xz has no digit and
        // gives none.
        if (digit < 0)
            break;
        // Clamping after every digit keeps the 64-bit product from overflowing however long the
        // text is: 0x1FFFFFFFF ends at 0xFFFFFFFF.
        value = qMin<quint64>(value * 16 + quint64(digit), 0xFFFFFFFFull);
        ++read;
    }
    if (read == 0)
        return {};
    const qint64 signedValue = qint64(value);
    return QVariant::fromValue<qint64>(negative ? -signedValue : signedValue);
}

QVariant localeNumber(QStringView text, const QLocale &locale)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(
        icu::NumberFormat::createInstance(Internal::icuLocale(locale), status));
    if (U_FAILURE(status) || !format)
        return {};
    const icu::UnicodeString source = Internal::toIcu(text);
    icu::Formattable result;
    icu::ParsePosition position(0);
    format->parse(source, result, position);
    // ICU can stop early without an error, so the end position is checked too: 12abc stops at 2 of
    // 5 and is refused.
    if (position.getErrorIndex() >= 0 || position.getIndex() != source.length())
        return {};
    switch (result.getType()) {
    case icu::Formattable::kLong:
        return QVariant::fromValue<qint64>(result.getLong());
    case icu::Formattable::kInt64:
        return QVariant::fromValue<qint64>(result.getInt64());
    case icu::Formattable::kDouble:
        return result.getDouble();
    default:
        return {};
    }
}

} // namespace

QVariant wj_numberWithString(QStringView text, const QLocale &locale)
{
    const QString word = wj_stringByTrim(text).toLower();
    if (word.isEmpty())
        return {};
    // Looked up by iterator, because value() would return an invalid QVariant both for "nil" and
    // for an unknown word.
    const auto found = wordTable().constFind(word);
    if (found != wordTable().constEnd())
        return *found;
    if (word.startsWith(u"0x"))
        return hexNumber(QStringView(word).mid(2), false);
    if (word.startsWith(u"-0x"))
        return hexNumber(QStringView(word).mid(3), true);
    return localeNumber(text, locale);
}

} // namespace WJ
