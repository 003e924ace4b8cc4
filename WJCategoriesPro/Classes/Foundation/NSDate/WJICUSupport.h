// Conversions between Qt's and ICU's date, zone, locale and text types (internal to the library).
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>

namespace WJ::icusupport {

// Any thread.

icu::UnicodeString unicode(const QString &text);
QString qString(const icu::UnicodeString &text);
UDate udate(const QDateTime &date);
QDateTime dateTime(UDate date);
icu::Locale locale(const QLocale &locale);
/// The system's zone as Qt reads it now (so a changed TZ counts), UTC when ICU does not know it.
std::unique_ptr<icu::TimeZone> defaultTimeZone();
std::unique_ptr<icu::TimeZone> timeZone(const QTimeZone &zone);
/// The default locale's calendar in the default zone, set to the date; nullptr when ICU fails.
std::unique_ptr<icu::Calendar> currentCalendar(const QDateTime &date);

} // namespace WJ::icusupport
