// Calendar components, date arithmetic, and formatting and parsing with ICU date patterns.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <cstdint>
#include <optional>

namespace WJ {

// Any thread. The current calendar is the default locale's (QLocale()) in the default time
// zone (the system's, as QTimeZone::systemTimeZone() reads it at the time of the call).
// Patterns are ICU (UTS #35) date patterns such as "yyyy-MM-dd HH:mm:ss", not Qt's tokens.

std::int64_t wj_year(const QDateTime &date);
std::int64_t wj_month(const QDateTime &date);
std::int64_t wj_day(const QDateTime &date);
std::int64_t wj_hour(const QDateTime &date);
std::int64_t wj_minute(const QDateTime &date);
std::int64_t wj_second(const QDateTime &date);
std::int64_t wj_nanosecond(const QDateTime &date);
/// 1 for Sunday to 7 for Saturday.
std::int64_t wj_weekday(const QDateTime &date);
std::int64_t wj_weekdayOrdinal(const QDateTime &date);
std::int64_t wj_weekOfMonth(const QDateTime &date);
std::int64_t wj_weekOfYear(const QDateTime &date);
std::int64_t wj_yearForWeekOfYear(const QDateTime &date);
/// 1 to 4, from the month.
std::int64_t wj_quarter(const QDateTime &date);
/// Whether the month is a leap month of the current calendar (never in the Gregorian one).
bool wj_isLeapMonth(const QDateTime &date);
/// wj_year() divisible by 400, or by 4 and not by 100.
bool wj_isLeapYear(const QDateTime &date);
/// False for a date 86400 seconds or more from now; else whether its day of month is today's.
bool wj_isToday(const QDateTime &date);
/// wj_isToday() of the date one day later.
bool isYesterday(const QDateTime &date);

/// Calendar arithmetic: month lengths and leap days count (31 January + 1 month is the end of
/// February).
QDateTime wj_dateByAddingYears(const QDateTime &date, std::int64_t years);
QDateTime wj_dateByAddingMonths(const QDateTime &date, std::int64_t months);
QDateTime wj_dateByAddingWeeks(const QDateTime &date, std::int64_t weeks);
/// Absolute arithmetic: n × 86400, 3600, 60 or 1 seconds, whatever the clocks do.
QDateTime wj_dateByAddingDays(const QDateTime &date, std::int64_t days);
QDateTime wj_dateByAddingHours(const QDateTime &date, std::int64_t hours);
QDateTime wj_dateByAddingMinutes(const QDateTime &date, std::int64_t minutes);
QDateTime wj_dateByAddingSeconds(const QDateTime &date, std::int64_t seconds);

/// The date written with the pattern, in the default locale and time zone.
QString wj_stringWithFormat(const QDateTime &date, const QString &pattern);
/// As above; the time zone and the locale replace the defaults only when given.
QString wj_stringWithFormat(const QDateTime &date, const QString &pattern,
                            const std::optional<QTimeZone> &timeZone, const std::optional<QLocale> &locale);
/// "yyyy-MM-dd'T'HH:mm:ssZ" in en_US_POSIX and the default time zone.
QString wj_stringWithISOFormat(const QDateTime &date);

/// The date the whole text spells in the pattern (strict, not lenient); nullopt when it does not parse.
std::optional<QDateTime> wj_dateWithString(const QString &text, const QString &pattern);
std::optional<QDateTime> wj_dateWithString(const QString &text, const QString &pattern,
                                           const std::optional<QTimeZone> &timeZone,
                                           const std::optional<QLocale> &locale);
/// Reads the ISO form written by wj_stringWithISOFormat().
std::optional<QDateTime> wj_dateWithISOFormatString(const QString &text);

} // namespace WJ
