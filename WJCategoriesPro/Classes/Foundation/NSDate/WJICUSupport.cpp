/*
 * Converts dates, texts, locales and zones between Qt and ICU, and builds ready-set ICU calendars
 * from them. Texts are copied as UTF-16 and dates pass as milliseconds since the epoch, so neither
 * needs recoding or scaling.
 */
#include "Foundation/NSDate/WJICUSupport.h"

namespace WJ::icusupport {

icu::UnicodeString unicode(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
}

QString qString(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

UDate udate(const QDateTime &date)
{
    return UDate(date.toMSecsSinceEpoch());
}

QDateTime dateTime(UDate date)
{
    // The cast drops fractions of a millisecond, since UDate is a double.
    return QDateTime::fromMSecsSinceEpoch(qint64(date));
}

icu::Locale locale(const QLocale &locale)
{
    return icu::Locale(locale.name().toLatin1().constData());
}

std::unique_ptr<icu::TimeZone> timeZone(const QTimeZone &zone)
{
    const QByteArray id = zone.isValid() ? zone.id() : QByteArray("UTC");
    std::unique_ptr<icu::TimeZone> icuZone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id.constData())));
    // ICU answers an unrecognised id with its "unknown" zone, not null. The fallback holds today's
    // offset, in milliseconds, and follows no daylight saving changes: +3 hours becomes 10800000.
    if (*icuZone == icu::TimeZone::getUnknown() && zone.isValid()) {
        // A zone ICU cannot name (a bare offset): keep its offset from UTC at least.
        icuZone.reset(icu::TimeZone::createTimeZone(icu::UnicodeString("UTC")));
        icuZone->setRawOffset(zone.offsetFromUtc(QDateTime::currentDateTimeUtc()) * 1000);
    }
    return icuZone;
}

std::unique_ptr<icu::TimeZone> defaultTimeZone()
{
    return timeZone(QTimeZone::systemTimeZone());
}

std::unique_ptr<icu::Calendar> currentCalendar(const QDateTime &date)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(defaultTimeZone().release(), locale(QLocale()), status));
    if (U_FAILURE(status) || !calendar)
        return nullptr;
    calendar->setTime(udate(date), status);
    return U_SUCCESS(status) ? std::move(calendar) : nullptr;
}

} // namespace WJ::icusupport
