/*
 * Reads calendar fields, shifts dates, and formats or parses them through ICU. Field reads and the
 * year, month and week shifts each obtain a calendar set to the date, while day and smaller shifts
 * add plain seconds to the QDateTime. Pattern calls build a formatter of their own each time; the
 * ISO pair shares one formatter, which is locked and given the current time zone on each use. ICU
 * errors never leave as exceptions or codes: they turn into 0, the unchanged date, a null string
 * or nullopt, depending on the function.
 */
#include "Foundation/NSDate/NSDate+WJCommon.h"

#include "Foundation/NSDate/WJICUSupport.h"

#include <unicode/smpdtfmt.h>

#include <cstdlib>
#include <mutex>

namespace WJ {

using namespace icusupport;

namespace {

// Reads one ICU field of the date in the current calendar. 0 stands for a failure as well as for a
// true zero, such as the hour at midnight.
std::int64_t field(const QDateTime &date, UCalendarDateFields which)
{
    const auto calendar = currentCalendar(date);
    if (!calendar)
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t value = calendar->get(which, status);
    return U_SUCCESS(status) ? value : 0;
}

// Moves the date by whole calendar units. ICU pins a day the target month lacks: 29 February 2024
// plus one year is 28 February 2025.
QDateTime calendarAdd(const QDateTime &date, UCalendarDateFields which, std::int64_t amount)
{
    const auto calendar = currentCalendar(date);
    // ICU's add() takes a 32-bit amount; a larger one would be cut by the cast, so the date is
    // returned unmoved.
    if (!calendar || amount < INT32_MIN || amount > INT32_MAX)
        return date;
    UErrorCode status = U_ZERO_ERROR;
    calendar->add(which, int32_t(amount), status);
    // ICU calls do nothing once the status holds an error, so the single check below covers add()
    // as well.
    const UDate moved = calendar->getTime(status);
    return U_SUCCESS(status) ? dateTime(moved) : date;
}

// Builds a strict formatter, or nullptr when ICU rejects the construction. The parameters hide the
// helper functions of the same names, hence the icusupport:: prefixes.
std::unique_ptr<icu::SimpleDateFormat> formatter(const QString &pattern,
                                                 const std::optional<QTimeZone> &timeZone,
                                                 const std::optional<QLocale> &locale)
{
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(
        unicode(pattern), icusupport::locale(locale.value_or(QLocale())), status);
    if (U_FAILURE(status))
        return nullptr;
    // The formatter takes ownership of the zone, so the smart pointer must release it or it would
    // be freed twice.
    format->adoptTimeZone(timeZone ? icusupport::timeZone(*timeZone).release() : defaultTimeZone().release());
    // Without this, ICU would roll impossible dates over, reading 30 February as a day in March.
    format->setLenient(false);
    return format;
}

QString format(const icu::SimpleDateFormat &format, const QDateTime &date)
{
    icu::UnicodeString text;
    format.format(udate(date), text);
    return qString(text);
}

// The whole text must be read: a date followed by anything else does not parse.
std::optional<QDateTime> parse(const icu::SimpleDateFormat &format, const QString &text)
{
    const icu::UnicodeString source = unicode(text);
    icu::ParsePosition position(0);
    const UDate date = format.parse(source, position);
    // Success is judged by position, because a failed parse returns 0, which is also the valid
    // instant 1970-01-01 UTC. With "yyyy-MM-dd", "2024-05-01x" stops at index 10 of 11 and is
    // refused.
    if (position.getErrorIndex() >= 0 || position.getIndex() != source.length())
        return std::nullopt;
    return dateTime(date);
}

// One shared ISO formatter; ICU formatters are not safe for concurrent use, hence the lock.
struct IsoFormatter
{
    std::mutex lock;
    // The fixed locale keeps the ISO text independent of the user's language settings. The zone
    // set here is replaced on each use.
    std::unique_ptr<icu::SimpleDateFormat> format = formatter(
        QStringLiteral("yyyy-MM-dd'T'HH:mm:ssZ"), std::nullopt, QLocale(QStringLiteral("en_US_POSIX")));
};

// Built on first use; C++ makes the initialisation of a local static thread-safe, so the lock is
// needed only for using the formatter.
IsoFormatter &isoFormatter()
{
    static IsoFormatter iso;
    return iso;
}

} // namespace

std::int64_t wj_year(const QDateTime &date)
{
    return field(date, UCAL_YEAR);
}

// ICU counts months from 0, so January's 0 becomes 1.
std::int64_t wj_month(const QDateTime &date)
{
    return field(date, UCAL_MONTH) + 1;
}

std::int64_t wj_day(const QDateTime &date)
{
    return field(date, UCAL_DATE);
}

// The 24-hour field, 0 to 23; UCAL_HOUR would give the 12-hour one.
std::int64_t wj_hour(const QDateTime &date)
{
    return field(date, UCAL_HOUR_OF_DAY);
}

std::int64_t wj_minute(const QDateTime &date)
{
    return field(date, UCAL_MINUTE);
}

std::int64_t wj_second(const QDateTime &date)
{
    return field(date, UCAL_SECOND);
}

// ICU resolves only milliseconds, so the result is a multiple of 1000000: 250 ms gives 250000000.
std::int64_t wj_nanosecond(const QDateTime &date)
{
    return field(date, UCAL_MILLISECOND) * 1000000;
}

std::int64_t wj_weekday(const QDateTime &date)
{
    return field(date, UCAL_DAY_OF_WEEK);
}

// Which occurrence of its weekday the date is within the month: days 1 to 7 give 1, and the 15th
// gives 3.
std::int64_t wj_weekdayOrdinal(const QDateTime &date)
{
    return field(date, UCAL_DAY_OF_WEEK_IN_MONTH);
}

std::int64_t wj_weekOfMonth(const QDateTime &date)
{
    return field(date, UCAL_WEEK_OF_MONTH);
}

std::int64_t wj_weekOfYear(const QDateTime &date)
{
    return field(date, UCAL_WEEK_OF_YEAR);
}

// The year that wj_weekOfYear() belongs to, which can differ from wj_year() near New Year: where
// 30 December 2024 falls in week 1, this gives 2025.
std::int64_t wj_yearForWeekOfYear(const QDateTime &date)
{
    return field(date, UCAL_YEAR_WOY);
}

// Integer division groups the months in threes: May gives (5 - 1) / 3 + 1 = 2, December 11 / 3 + 1
// = 4.
std::int64_t wj_quarter(const QDateTime &date)
{
    return (wj_month(date) - 1) / 3 + 1;
}

bool wj_isLeapMonth(const QDateTime &date)
{
    return field(date, UCAL_IS_LEAP_MONTH) != 0;
}

bool wj_isLeapYear(const QDateTime &date)
{
    const std::int64_t year = wj_year(date);
    // 2024 and 2000 pass, 1900 does not.
    return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

bool wj_isToday(const QDateTime &date)
{
    const QDateTime now = QDateTime::currentDateTime();
    // Rules out the same day number in another month, such as 5 April against 5 May. The absolute
    // value is needed because dates later than now are accepted too.
    if (std::llabs(date.secsTo(now)) >= 86400)
        return false;
    return wj_day(date) == wj_day(now);
}

// At 10:00 on 5 May, 23:00 on 4 May moves to 23:00 on 5 May: 13 hours ahead, same day number, so
// true.
bool isYesterday(const QDateTime &date)
{
    return wj_isToday(wj_dateByAddingDays(date, 1));
}

QDateTime wj_dateByAddingYears(const QDateTime &date, std::int64_t years)
{
    return calendarAdd(date, UCAL_YEAR, years);
}

QDateTime wj_dateByAddingMonths(const QDateTime &date, std::int64_t months)
{
    return calendarAdd(date, UCAL_MONTH, months);
}

QDateTime wj_dateByAddingWeeks(const QDateTime &date, std::int64_t weeks)
{
    return calendarAdd(date, UCAL_WEEK_OF_YEAR, weeks);
}

// In local time the clock reading can shift: noon on the day before clocks go forward an hour,
// plus one day, is 13:00.
QDateTime wj_dateByAddingDays(const QDateTime &date, std::int64_t days)
{
    return date.addSecs(days * 86400);
}

QDateTime wj_dateByAddingHours(const QDateTime &date, std::int64_t hours)
{
    return date.addSecs(hours * 3600);
}

QDateTime wj_dateByAddingMinutes(const QDateTime &date, std::int64_t minutes)
{
    return date.addSecs(minutes * 60);
}

QDateTime wj_dateByAddingSeconds(const QDateTime &date, std::int64_t seconds)
{
    return date.addSecs(seconds);
}

QString wj_stringWithFormat(const QDateTime &date, const QString &pattern)
{
    return wj_stringWithFormat(date, pattern, std::nullopt, std::nullopt);
}

QString wj_stringWithFormat(const QDateTime &date, const QString &pattern,
                            const std::optional<QTimeZone> &timeZone, const std::optional<QLocale> &locale)
{
    const auto format = formatter(pattern, timeZone, locale);
    // The local variable hides the helper function format(), hence the WJ:: prefix.
    return format ? WJ::format(*format, date) : QString();
}

QString wj_stringWithISOFormat(const QDateTime &date)
{
    IsoFormatter &iso = isoFormatter();
    std::lock_guard guard(iso.lock);
    if (!iso.format)
        return QString();
    // Re-read on each call so that a changed system zone takes effect. This alters the shared
    // formatter, so the lock must be held from here until the text is written.
    iso.format->adoptTimeZone(defaultTimeZone().release());
    return format(*iso.format, date);
}

std::optional<QDateTime> wj_dateWithString(const QString &text, const QString &pattern)
{
    return wj_dateWithString(text, pattern, std::nullopt, std::nullopt);
}

// A pattern ICU rejects and a text that does not match both give nullopt.
std::optional<QDateTime> wj_dateWithString(const QString &text, const QString &pattern,
                                           const std::optional<QTimeZone> &timeZone,
                                           const std::optional<QLocale> &locale)
{
    const auto format = formatter(pattern, timeZone, locale);
    return format ? parse(*format, text) : std::nullopt;
}

std::optional<QDateTime> wj_dateWithISOFormatString(const QString &text)
{
    IsoFormatter &iso = isoFormatter();
    std::lock_guard guard(iso.lock);
    if (!iso.format)
        return std::nullopt;
    // Set under the lock as when writing, so that parsing does not depend on the zone an earlier
    // call left behind.
    iso.format->adoptTimeZone(defaultTimeZone().release());
    return parse(*iso.format, text);
}

} // namespace WJ
