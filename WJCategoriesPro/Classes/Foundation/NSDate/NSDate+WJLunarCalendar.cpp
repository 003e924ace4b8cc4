/*
 * Turns a date into traditional Chinese calendar texts by computing positions in fixed name
 * tables. Year, month, lunar day and zodiac texts start from wj_chineseDate, which reads the
 * fields out of one ICU calendar shared by the process and guarded by its mutex. The day's
 * stem-branch name takes another path: plain arithmetic on the year, month and day numbers,
 * without that calendar. When ICU fails, wj_chineseDate returns a zeroed ChineseDate, and the
 * texts built on it come out empty.
 */
#include "Foundation/NSDate/NSDate+WJLunarCalendar.h"

#include "Foundation/NSDate/NSDate+WJCommon.h"
#include "Foundation/NSDate/WJICUSupport.h"

#include <QStringList>

#include <mutex>

using namespace Qt::StringLiterals;

namespace WJ {

namespace {

// Built once on first call. The order is the cycle's order, because callers compute positions in
// it.
const QStringList &stems()
{
    static const QStringList list = {u"甲"_s, u"乙"_s, u"丙"_s, u"丁"_s, u"戊"_s,
                                     u"己"_s, u"庚"_s, u"辛"_s, u"壬"_s, u"癸"_s};
    return list;
}

const QStringList &branches()
{
    static const QStringList list = {u"子"_s, u"丑"_s, u"寅"_s, u"卯"_s, u"辰"_s, u"巳"_s,
                                     u"午"_s, u"未"_s, u"申"_s, u"酉"_s, u"戌"_s, u"亥"_s};
    return list;
}

const QStringList &monthNames()
{
    static const QStringList list = {u"正月"_s, u"二月"_s, u"三月"_s, u"四月"_s, u"五月"_s, u"六月"_s,
                                     u"七月"_s, u"八月"_s, u"九月"_s, u"十月"_s, u"冬月"_s, u"腊月"_s};
    return list;
}

const QStringList &dayNames()
{
    static const QStringList list = {u"初一"_s, u"初二"_s, u"初三"_s, u"初四"_s, u"初五"_s, u"初六"_s,
                                     u"初七"_s, u"初八"_s, u"初九"_s, u"初十"_s, u"十一"_s, u"十二"_s,
                                     u"十三"_s, u"十四"_s, u"十五"_s, u"十六"_s, u"十七"_s, u"十八"_s,
                                     u"十九"_s, u"二十"_s, u"廿一"_s, u"廿二"_s, u"廿三"_s, u"廿四"_s,
                                     u"廿五"_s, u"廿六"_s, u"廿七"_s, u"廿八"_s, u"廿九"_s, u"三十"_s};
    return list;
}

const QStringList &animals()
{
    static const QStringList list = {u"鼠"_s, u"牛"_s, u"虎"_s, u"兔"_s, u"龙"_s, u"蛇"_s,
                                     u"马"_s, u"羊"_s, u"猴"_s, u"鸡"_s, u"狗"_s, u"猪"_s};
    return list;
}

// Non-negative remainder.
int modulo(int value, int divisor)
{
    // C++ gives the remainder the sign of the dividend: -1 % 10 is -1, which becomes 9 and is a
    // valid list index.
    const int r = value % divisor;
    return r < 0 ? r + divisor : r;
}

// Position 0, which a failed conversion leaves in ChineseDate, gives a null text instead of
// reading outside the list.
QString entry(const QStringList &list, int oneBased)
{
    return oneBased >= 1 && oneBased <= list.size() ? list.at(oneBased - 1) : QString();
}

// Days from 1 March to the start of the month, modulo 60. May has 31 + 30 = 61 days before it,
// hence 1; 13 and 14 are January and February counted in the previous year.
int monthTerm(int month)
{
    static constexpr int terms[] = {0, 31, 1, 32, 2, 33, 4, 34, 5, 35, 6, 37};
    return month >= 3 && month <= 14 ? terms[month - 3] : 0;
}

int centuryTerm(int century)
{
    static constexpr int terms[] = {57, 41, 25, 9, 54, 38, 22, 6, 51, 35};
    return century >= 16 && century <= 25 ? terms[century - 16] : 0;
}

// ICU calendars are not safe for concurrent use: the shared one is used under its lock.
struct SharedChineseCalendar
{
    SharedChineseCalendar()
    {
        UErrorCode status = U_ZERO_ERROR;
        // The locale keyword selects the Chinese calendar; on failure the pointer stays null,
        // which wj_chineseDate tests.
        calendar.reset(icu::Calendar::createInstance(icu::Locale("zh_CN@calendar=chinese"), status));
        if (U_FAILURE(status))
            calendar.reset();
    }
    std::mutex lock;
    std::unique_ptr<icu::Calendar> calendar;
};

SharedChineseCalendar &chineseCalendar()
{
    static SharedChineseCalendar shared;
    return shared;
}

} // namespace

namespace lunar {

QString yearStemBranch(int cycleYear)
{
    // The remainders by 10 and 12 advance together, so the pair repeats after 60 years: year 41
    // has index 40, giving stem 0 and branch 4, "甲辰".
    return stems().at(modulo(cycleYear - 1, 10)) + branches().at(modulo(cycleYear - 1, 12));
}

QString monthStemBranch(int cycleYear, int month)
{
    const int yearStem = modulo(cycleYear - 1, 10);
    // The year's stem fixes the first month's stem, repeating every five years: a "甲" year (0)
    // starts at 2, "丙". Month 1 has branch 2, "寅", so its name is "丙寅".
    const int firstMonthStem = (2 * (yearStem % 5) + 2) % 10;
    return stems().at(modulo(firstMonthStem + month - 1, 10)) + branches().at(modulo(month + 1, 12));
}

QString dayStemBranch(int year, int month, int day)
{
    // Counting January and February as months 13 and 14 of the previous year puts the leap day at
    // the year's end, so the month terms need no leap-year case.
    if (month <= 2) {
        month += 12;
        year -= 1;
    }
    const int c = year / 100;
    const int y = year % 100;
    // A year shifts the 60-day cycle by 365 mod 60 = 5, four years by 1461 mod 60 = 21. For 1
    // January 2000, read as month 13 of 1999: 15 + 504 + 6 + 1 + 9 = 535, index 54, "戊午".
    const int total = 5 * (y % 4) + 21 * (y / 4) + monthTerm(month) + day + centuryTerm(c);
    const int index = modulo(total - 1, 60);
    return stems().at(index % 10) + branches().at(index % 12);
}

} // namespace lunar

ChineseDate wj_chineseDate(const QDateTime &date)
{
    SharedChineseCalendar &shared = chineseCalendar();
    std::lock_guard guard(shared.lock);
    if (!shared.calendar)
        return {};
    // The calendar takes ownership of the zone, hence release(). Setting it on each call lets the
    // shared calendar follow a changed system zone.
    shared.calendar->adoptTimeZone(icusupport::defaultTimeZone().release());
    UErrorCode status = U_ZERO_ERROR;
    shared.calendar->setTime(icusupport::udate(date), status);
    ChineseDate chinese;
    // ICU calls do nothing once status holds a failure, so the single check at the end covers them
    // all. Months count from 0 in ICU, hence the + 1.
    chinese.cycleYear = shared.calendar->get(UCAL_YEAR, status);
    chinese.month = shared.calendar->get(UCAL_MONTH, status) + 1;
    chinese.isLeapMonth = shared.calendar->get(UCAL_IS_LEAP_MONTH, status) != 0;
    chinese.day = shared.calendar->get(UCAL_DATE, status);
    return U_SUCCESS(status) ? chinese : ChineseDate{};
}

QString wj_HE_Y(const QDateTime &date)
{
    const ChineseDate chinese = wj_chineseDate(date);
    return chinese.cycleYear > 0 ? lunar::yearStemBranch(chinese.cycleYear) : QString();
}

QString wj_HE_M(const QDateTime &date)
{
    const ChineseDate chinese = wj_chineseDate(date);
    // The leap flag is not passed on, so a leap month has the same stem-branch name as the month
    // it repeats.
    return chinese.cycleYear > 0 ? lunar::monthStemBranch(chinese.cycleYear, chinese.month) : QString();
}

QString wj_HE_D(const QDateTime &date)
{
    return lunar::dayStemBranch(int(wj_year(date)), int(wj_month(date)), int(wj_day(date)));
}

QString wj_L_M(const QDateTime &date)
{
    const ChineseDate chinese = wj_chineseDate(date);
    const QString name = entry(monthNames(), chinese.month);
    return chinese.isLeapMonth && !name.isEmpty() ? u"闰"_s + name : name;
}

QString wj_L_D(const QDateTime &date)
{
    return entry(dayNames(), wj_chineseDate(date).day);
}

QString wj_zodiac(const QDateTime &date)
{
    const ChineseDate chinese = wj_chineseDate(date);
    // The animals run parallel to the branches: index 4 is both "辰" and "龙".
    return chinese.cycleYear > 0 ? animals().at(modulo(chinese.cycleYear - 1, 12)) : QString();
}

} // namespace WJ
