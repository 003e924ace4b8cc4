// The traditional Chinese calendar texts of a date: stem-branch names, lunar month and day, zodiac.
#pragma once

#include <QDateTime>
#include <QString>

namespace WJ {

// Any thread. Dates are read in the default time zone.

/// A date in the Chinese calendar: the year within the sixty-year cycle (1 to 60), the month
/// (1 to 12; a leap month carries the number of the month it repeats), the day (1 to 30).
struct ChineseDate
{
    int cycleYear = 0;
    int month = 0;
    bool isLeapMonth = false;
    int day = 0;
};

/// The date in ICU's Chinese calendar (one shared calendar, made on first use).
ChineseDate wj_chineseDate(const QDateTime &date);

/// Stem and branch of the Chinese year, e.g. "甲辰".
QString wj_HE_Y(const QDateTime &date);
/// Stem and branch of the Chinese month.
QString wj_HE_M(const QDateTime &date);
/// Stem and branch of the day (from the Gregorian date; true from 1 March 1600 to February 2600).
QString wj_HE_D(const QDateTime &date);
/// The lunar month's name, "闰" before a leap month, e.g. "正月".
QString wj_L_M(const QDateTime &date);
/// The lunar day's name, e.g. "初一".
QString wj_L_D(const QDateTime &date);
/// The zodiac animal of the Chinese year, e.g. "龙".
QString wj_zodiac(const QDateTime &date);

namespace lunar {

// The calendar's arithmetic on plain numbers.
QString yearStemBranch(int cycleYear);
QString monthStemBranch(int cycleYear, int month);
QString dayStemBranch(int year, int month, int day);

} // namespace lunar

} // namespace WJ
