/*
 * Checks date components, arithmetic, formatting and parsing, and the texts of the Chinese lunar
 * calendar. Most tests share a fixture that remembers the TZ variable beforehand and puts it back
 * afterwards; it sets no zone itself, so a test whose results depend on the default zone must call
 * useZone first. Input dates mostly carry an explicit zone, which keeps the instant under test
 * apart from the zone in which the helpers read it. The stem and branch arithmetic takes plain
 * numbers and needs no zone.
 */
#include "Foundation/NSDate/NSDate+WJCommon.h"
#include "Foundation/NSDate/NSDate+WJLunarCalendar.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Runs a test in a fixed default time zone, restoring the previous one afterwards.
class InZone : public ::testing::Test
{
protected:
    // Changing the variable is not enough: tzset makes the C library read it again.
    void useZone(const char *zone)
    {
        qputenv("TZ", zone);
        tzset();
    }
    void SetUp() override
    {
        // Whether TZ was set is kept apart from its text, so that an empty TZ is restored as empty
        // rather than removed.
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        m_previous = qgetenv("TZ");
    }
    void TearDown() override
    {
        if (m_hadTz)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        // Needed after both branches, or the C library would carry the test's zone into later
        // tests.
        tzset();
    }

private:
    bool m_hadTz = false;
    QByteArray m_previous;
};

// Builds a moment in the named zone, whatever the default zone is. Noon as the default hour keeps
// tests clear of midnight, where a small zone shift would change the day.
QDateTime at(const char *zone, int y, int m, int d, int h = 12, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s), QTimeZone(QByteArray(zone)));
}

using Dates = InZone;

TEST_F(Dates, ComponentsAndLeapYears)
{
    useZone("Asia/Shanghai");
    const QDateTime date = at("Asia/Shanghai", 2024, 2, 10, 8, 30, 15);
    EXPECT_EQ(WJ::wj_year(date), 2024);
    EXPECT_EQ(WJ::wj_month(date), 2);
    EXPECT_EQ(WJ::wj_day(date), 10);
    EXPECT_EQ(WJ::wj_hour(date), 8);
    EXPECT_EQ(WJ::wj_minute(date), 30);
    EXPECT_EQ(WJ::wj_second(date), 15);
    // Weekdays count from Sunday as 1, so Saturday is 7.
    EXPECT_EQ(WJ::wj_weekday(date), 7) << "a Saturday";
    // The tenth is the second Saturday of February 2024, after the third.
    EXPECT_EQ(WJ::wj_weekdayOrdinal(date), 2);
    EXPECT_EQ(WJ::wj_quarter(date), 1);
    EXPECT_FALSE(WJ::wj_isLeapMonth(date));
    // In UTC this moment is 00:30, yet the hour must still be 8, because the zone stored in the
    // QDateTime is not the one used for reading.
    EXPECT_EQ(WJ::wj_hour(date.toUTC()), 8) << "components are read in the default zone";

    const struct
    {
        int year;
        // 1900 is divisible by 4 and by 100 but not by 400, so it is no leap year; 2000 is
        // divisible by 400 and is one.
        bool leap;
    } years[] = {{2000, true}, {2024, true}, {1900, false}, {2023, false}};
    for (const auto &test : years)
        EXPECT_EQ(WJ::wj_isLeapYear(at("Asia/Shanghai", test.year, 6, 1)), test.leap) << test.year;
}

TEST_F(Dates, TodayAndYesterday)
{
    // The helpers take no reference time, so the expectations have to be built relative to the
    // current clock.
    const QDateTime now = QDateTime::currentDateTime();
    EXPECT_TRUE(WJ::wj_isToday(now));
    EXPECT_FALSE(WJ::wj_isToday(now.addSecs(-25 * 3600)));
    EXPECT_FALSE(WJ::wj_isToday(now.addDays(-31))) << "same day number a month ago";
    EXPECT_TRUE(WJ::isYesterday(now.addSecs(-86400)));
    EXPECT_FALSE(WJ::isYesterday(now));
}

TEST_F(Dates, Arithmetic)
{
    useZone("America/New_York");
    // New York clocks go forward in the early hours of 10 March 2024, so 86400 seconds after noon
    // the clock shows 13:00.
    const QDateTime beforeChange = at("America/New_York", 2024, 3, 9, 12);
    const QDateTime nextDay = WJ::wj_dateByAddingDays(beforeChange, 1);
    EXPECT_EQ(beforeChange.secsTo(nextDay), 86400);
    EXPECT_EQ(WJ::wj_stringWithFormat(nextDay, u"yyyy-MM-dd HH:mm"_s), u"2024-03-10 13:00"_s)
        << "a day is 86400 seconds, so the clock moves an hour across the change";

    struct Case
    {
        QDateTime from;
        QDateTime (*add)(const QDateTime &, std::int64_t);
        std::int64_t amount;
        QString expected;
    };
    // Months and years clip to the last day of a shorter month: 31 January plus one month is 28 or
    // 29 February. A week keeps the clock time at 12:00 across the change, unlike days and hours,
    // which count elapsed time: 25 hours after noon is 14:00. The 59 seconds don't show because
    // the format ends at minutes.
    const Case cases[] = {
        {at("America/New_York", 2023, 1, 31), WJ::wj_dateByAddingMonths, 1, u"2023-02-28 12:00"_s},
        {at("America/New_York", 2024, 1, 31), WJ::wj_dateByAddingMonths, 1, u"2024-02-29 12:00"_s},
        {at("America/New_York", 2024, 2, 29), WJ::wj_dateByAddingYears, 1, u"2025-02-28 12:00"_s},
        {at("America/New_York", 2024, 3, 9), WJ::wj_dateByAddingWeeks, 1, u"2024-03-16 12:00"_s},
        {at("America/New_York", 2024, 3, 9), WJ::wj_dateByAddingHours, 25, u"2024-03-10 14:00"_s},
        {at("America/New_York", 2024, 3, 9), WJ::wj_dateByAddingMinutes, -90, u"2024-03-09 10:30"_s},
        {at("America/New_York", 2024, 3, 9), WJ::wj_dateByAddingSeconds, 59, u"2024-03-09 12:00"_s},
    };
    for (const Case &test : cases)
        EXPECT_EQ(WJ::wj_stringWithFormat(test.add(test.from, test.amount), u"yyyy-MM-dd HH:mm"_s),
                  test.expected);
}

TEST_F(Dates, FormattingAndParsing)
{
    useZone("UTC");
    const QDateTime date = at("UTC", 2020, 1, 2, 3, 4, 5);
    EXPECT_EQ(WJ::wj_stringWithISOFormat(date), u"2020-01-02T03:04:05+0000"_s);
    EXPECT_EQ(WJ::wj_dateWithISOFormatString(u"2020-01-02T03:04:05+0000"_s), date);
    // Eight hours ahead of UTC, 11:04:05 is the same instant as 03:04:05, and QDateTime compares
    // instants.
    EXPECT_EQ(WJ::wj_dateWithISOFormatString(u"2020-01-02T11:04:05+0800"_s), date);
    EXPECT_EQ(WJ::wj_stringWithFormat(date, u"yyyy-MM-dd HH:mm:ss"_s), u"2020-01-02 03:04:05"_s);
    EXPECT_EQ(
        WJ::wj_stringWithFormat(date, u"yyyy-MM-dd HH:mm:ss"_s, QTimeZone("Asia/Shanghai"), std::nullopt),
        u"2020-01-02 11:04:05"_s);
    // Weekdays are spelled with E, as in Unicode date patterns, while QDateTime formats use d, so
    // such a pattern can't go to QDateTime::toString unchanged.
    EXPECT_EQ(WJ::wj_stringWithFormat(date, u"EEEE MMMM"_s, std::nullopt, QLocale(u"zh_CN"_s)),
              u"星期四 一月"_s);
    EXPECT_EQ(WJ::wj_stringWithFormat(date, u"EEE, d MMM"_s, std::nullopt, QLocale(u"en_US"_s)),
              u"Thu, 2 Jan"_s);

    EXPECT_EQ(WJ::wj_dateWithString(u"2020-01-02 03:04:05"_s, u"yyyy-MM-dd HH:mm:ss"_s), date);
    // The text names no offset, so the zone argument decides which instant it means.
    EXPECT_EQ(WJ::wj_dateWithString(u"2020-01-02 11:04:05"_s, u"yyyy-MM-dd HH:mm:ss"_s,
                                    QTimeZone("Asia/Shanghai"), std::nullopt),
              date);
    // The whole text must match the pattern and name a real day: 30 February, a missing time and
    // trailing text are refused, not repaired.
    const QString failures[] = {u"2020-02-30 00:00:00"_s, u"2020-01-02"_s, u"2020-01-02 03:04:05 tail"_s,
                                u"garbage"_s, QString()};
    for (const QString &text : failures)
        EXPECT_EQ(WJ::wj_dateWithString(text, u"yyyy-MM-dd HH:mm:ss"_s), std::nullopt) << qPrintable(text);
    EXPECT_EQ(WJ::wj_dateWithISOFormatString(u"2020-01-02"_s), std::nullopt);
}

using Lunar = InZone;

TEST_F(Lunar, CalendarTexts)
{
    useZone("Asia/Shanghai");
    struct Case
    {
        QDate date;
        QString year, month, day, animal;
    };
    // The lunar year turns on 10 February 2024, so the day before still belongs to the old year,
    // as the 30th of its last month. The repeated second month of 2023 gets a 闰 prefix, and the
    // eleventh and twelfth months have names of their own.
    const Case cases[] = {
        {{2024, 2, 10}, u"甲辰"_s, u"正月"_s, u"初一"_s, u"龙"_s},
        {{2023, 3, 22}, u"癸卯"_s, u"闰二月"_s, u"初一"_s, u"兔"_s},
        {{2024, 2, 9}, u"癸卯"_s, u"腊月"_s, u"三十"_s, u"兔"_s},
        {{2023, 12, 13}, u"癸卯"_s, u"冬月"_s, u"初一"_s, u"兔"_s},
    };
    for (const Case &test : cases) {
        const QDateTime date(test.date, QTime(12, 0), QTimeZone("Asia/Shanghai"));
        EXPECT_EQ(WJ::wj_HE_Y(date), test.year) << qPrintable(test.date.toString());
        EXPECT_EQ(WJ::wj_L_M(date), test.month) << qPrintable(test.date.toString());
        EXPECT_EQ(WJ::wj_L_D(date), test.day) << qPrintable(test.date.toString());
        EXPECT_EQ(WJ::wj_zodiac(date), test.animal) << qPrintable(test.date.toString());
    }
    const QDateTime leap(QDate(2023, 3, 22), QTime(12, 0), QTimeZone("Asia/Shanghai"));
    EXPECT_TRUE(WJ::wj_chineseDate(leap).isLeapMonth);
    // A leap month keeps the number of the month it repeats, so only the flag tells the two apart.
    EXPECT_EQ(WJ::wj_chineseDate(leap).month, 2);
    EXPECT_EQ(WJ::wj_HE_M(QDateTime(QDate(2024, 2, 10), QTime(12, 0), QTimeZone("Asia/Shanghai"))),
              u"丙寅"_s);
    EXPECT_EQ(WJ::wj_HE_D(QDateTime(QDate(2001, 3, 1), QTime(12, 0), QTimeZone("Asia/Shanghai"))), u"癸亥"_s);
}

TEST(LunarArithmetic, StemBranchDaysAndMonths)
{
    // Results can be checked by counting days modulo 60. From 1 January 2000 to 1 January 2001
    // there are 366 days, 6 steps on in the cycle: 戊午 is number 55, and 61 wraps to 1, 甲子. Another
    // 59 days lead to number 60, 癸亥.
    const struct
    {
        int y, m, d;
        QString expected;
    } days[] = {
        {2000, 1, 1, u"戊午"_s},  {2001, 1, 1, u"甲子"_s}, {2001, 3, 1, u"癸亥"_s},   {2001, 3, 2, u"甲子"_s},
        {2024, 2, 10, u"甲辰"_s}, {1600, 3, 1, u"辛酉"_s}, {2599, 12, 31, u"癸未"_s},
    };
    for (const auto &test : days)
        EXPECT_EQ(WJ::lunar::dayStemBranch(test.y, test.m, test.d), test.expected) << test.y << "-" << test.m;
    // A 戊 year (cycle year 5): the first month is 甲寅, the eleventh 甲子.
    EXPECT_EQ(WJ::lunar::monthStemBranch(5, 1), u"甲寅"_s);
    // Ten months on, the ten stems have come round to 甲 again, while the twelve branches have
    // moved from 寅 to 子.
    EXPECT_EQ(WJ::lunar::monthStemBranch(5, 11), u"甲子"_s);
    EXPECT_EQ(WJ::lunar::monthStemBranch(1, 12), u"丁丑"_s) << "甲 years end with 丁";
    // Cycle years count from 1 to 60, not from 0.
    EXPECT_EQ(WJ::lunar::yearStemBranch(1), u"甲子"_s);
    EXPECT_EQ(WJ::lunar::yearStemBranch(60), u"癸亥"_s);
}

} // namespace
