/*
 * Tests texts against ICU regular expressions and adds arithmetic where a pattern cannot decide.
 * The yes-or-no pattern tests go through one helper that demands a match of the entire input, so
 * they do not depend on "^" and "$" in their patterns. The IP address and identity number checks
 * match first and then compute on the digits, while the bank card check is arithmetic alone.
 * Nothing changeable is kept between calls, and each match compiles its pattern anew.
 */
#include "Foundation/NSString/NSString+WJRegex.h"

#include "Foundation/NSString/NSString+WJCommon.h"
#include "Foundation/NSString/WJICU.h"

#include <unicode/regex.h>

#include <array>

using namespace Qt::StringLiterals;

namespace WJ {
namespace {

// Whole-text match; false for an invalid pattern.
bool matchesWhole(QStringView text, const QString &pattern, uint32_t flags = 0)
{
    UErrorCode status = U_ZERO_ERROR;
    // The matcher keeps a reference to its input and does not copy it, so this string must be a
    // named variable that outlives the matcher.
    const icu::UnicodeString input = Internal::toIcu(text);
    icu::RegexMatcher matcher(Internal::toIcu(pattern), input, flags, status);
    if (U_FAILURE(status))
        return false;
    // matches() needs the entire input, unlike find(). An error during matching, such as ICU
    // running into its stack limit, also ends as false.
    const bool matched = matcher.matches(status);
    return U_SUCCESS(status) && matched;
}

int digitValue(QChar c)
{
    // Only ASCII digits have a value here; a digit of another script adds 0 to a checksum.
    return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : 0;
}

// The leading decimal digits as a number, 0 when there are none.
int leadingNumber(QStringView digits)
{
    int value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            break;
        // "84" goes 8, then 8 * 10 + 4 = 84. There is no overflow check, which is enough for the
        // two or four characters the callers pass.
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// The outer group opened here is closed by one of the two February parts, so this piece is a valid
// pattern only with one of them appended. Months of 31 and of 30 days are covered here; 02 depends
// on the year.
const QString kMonthsAndDays =
    u"((01|03|05|07|08|10|12)(0[1-9]|[1-2][0-9]|3[0-1])|(04|06|09|11)(0[1-9]|[1-2][0-9]|30)|"_s;
const QString kLeapFebruary = u"02(0[1-9]|[1-2][0-9]))"_s;
const QString kCommonFebruary = u"02(0[1-9]|1[0-9]|2[0-8]))"_s;

} // namespace

bool wj_isValidateByRegex(QStringView text, const QString &pattern)
{
    return matchesWhole(text, pattern);
}

bool wj_isMobileNumber(QStringView text)
{
    return matchesWhole(text, u"^(1)[0-9]{10}$"_s);
}

bool wj_simpleVerifyIdentityCardNum(QStringView text)
{
    return matchesWhole(text, u"^(\\d{6})(\\d{4})(\\d{2})(\\d{2})(\\d{3})([0-9]|X)$"_s);
}

bool wj_isCarNumber(QStringView text)
{
    return matchesWhole(text,
                        u"^[\\u4e00-\\u9fff]{1}[a-zA-Z]{1}[-][a-zA-Z_0-9]{4}[a-zA-Z_0-9_\\u4e00-\\u9fff]$"_s);
}

bool wj_isMacAddress(QStringView text)
{
    return matchesWhole(text, u"([A-Fa-f\\d]{2}:){5}[A-Fa-f\\d]{2}"_s);
}

bool wj_isValidUrl(QStringView text)
{
    return matchesWhole(text, u"^((http)|(https))+:[^\\s]+\\.[^\\s]*$"_s);
}

bool wj_isValidChinese(QStringView text)
{
    return matchesWhole(text, u"^[\\u4e00-\\u9fa5]+$"_s);
}

bool wj_isInteger(QStringView text)
{
    return matchesWhole(text, u"^-?[1-9]\\d*$"_s);
}

bool wj_isPositiveInteger(QStringView text)
{
    return matchesWhole(text, u"^[1-9]\\d*$"_s);
}

bool wj_isNegativeInteger(QStringView text)
{
    return matchesWhole(text, u"^-[1-9]\\d*$"_s);
}

bool wj_Non_PositiveInteger(QStringView text)
{
    // "|" binds loosest, so "^" belongs to the first branch and "$" to the second. The whole-text
    // match is what rejects "-5x" and "x0".
    return matchesWhole(text, u"^-[1-9]\\d*|0$"_s);
}

bool wj_Non_NegativeInteger(QStringView text)
{
    return matchesWhole(text, u"^[1-9]\\d*|0$"_s);
}

bool wj_PositiveFloat(QStringView text)
{
    // The first branch takes "1.0" and also "3." with nothing after the point. The second needs a
    // digit other than 0, so "0.05" passes and "0.0" fails.
    return matchesWhole(text, u"^[1-9]\\d*\\.\\d*|0\\.\\d*[1-9]\\d*$"_s);
}

bool wj_NegativeFloat(QStringView text)
{
    return matchesWhole(text, u"^-[1-9]\\d*\\.\\d*|-0\\.\\d*[1-9]\\d*$"_s);
}

bool wj_isValidPostalcode(QStringView text)
{
    return matchesWhole(text, u"[1-9]\\d{5}(?!\\d)"_s);
}

bool wj_isValidTaxNo(QStringView text)
{
    return matchesWhole(text, u"[0-9]\\d{13}([0-9]|X)$"_s);
}

bool wj_isEmailAddress(QStringView text)
{
    return matchesWhole(text, u"[\\w!#$%&'*+/=?^_`{|}~-]+(?:\\.[\\w!#$%&'*+/=?^_`{|}~-]+)*"
                              u"@(?:\\w(?:[\\w-]*\\w)?\\.)+\\w(?:[\\w-]*\\w)?"_s);
}

bool wj_isBlankSpace(QStringView text)
{
    // The line feed and carriage return are literal characters in the pattern, so the shortest
    // text that passes is those two alone.
    return matchesWhole(text, u"\n\\s*\r"_s);
}

bool wj_isIPAddress(QStringView text)
{
    if (!matchesWhole(text, u"^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"_s))
        return false;
    for (const QStringView part : text.split(u'.')) {
        // The pattern limits a part to three digits, so the value stays below 1000. ICU's \d also
        // takes digits of other scripts, hence QChar::digitValue instead of the ASCII helper; its
        // -1 for a unit without a digit value is raised to 0.
        int value = 0;
        for (const QChar c : part)
            value = value * 10 + qMax(0, c.digitValue());
        if (value > 255)
            return false;
    }
    return true;
}

QString wj_checkingResult(QStringView text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString input = Internal::toIcu(text);
    // find() looks for a match inside the text and "$" ties it to the end: "ab12cd345" gives
    // "345", because "12" is not followed by the end.
    icu::RegexMatcher matcher(u"[0-9]+$", input, 0, status);
    if (U_FAILURE(status) || !matcher.find(status) || U_FAILURE(status))
        return {};
    return Internal::fromIcu(matcher.group(status));
}

bool wj_isValidWithMinLenth(QStringView text, int minimum, int maximum, bool containChinese,
                            bool firstCannotBeDigtal)
{
    // A separate first character uses up one place of both limits. Limits 6 and 16 then give
    // "^[a-zA-Z_][A-Za-z0-9_]{5,15}", still 6 to 16 characters in total. The minimum must be at
    // least 1 in that case, since "{-1," is no valid interval.
    const int shift = firstCannotBeDigtal ? 1 : 0;
    const QString pattern = (firstCannotBeDigtal ? u"^[a-zA-Z_]"_s : QString()) + u'[' +
                            (containChinese ? u"\\u4e00-\\u9fa5"_s : QString()) + u"A-Za-z0-9_]{"_s +
                            QString::number(minimum - shift) + u',' + QString::number(maximum - shift) + u'}';
    return matchesWhole(text, pattern);
}

bool wj_isValidWithMinLenth(QStringView text, int minimum, int maximum, bool containChinese,
                            bool containDigtal, bool containLetter, const QString &otherCharacters,
                            bool firstCannotBeDigtal)
{
    // A lookahead consumes nothing, so the length is checked over the whole text and the parts
    // that follow start again at the first character.
    QString pattern = u"(?=^.{"_s + QString::number(minimum) + u',' + QString::number(maximum) + u"}$)"_s;
    // The two flags demand a digit or a letter somewhere in the text. They do not control what is
    // permitted: the character class below has both ranges either way.
    if (containDigtal)
        pattern += u"(?=(.*\\d.*){1})"_s;
    if (containLetter)
        pattern += u"(?=(.*[a-zA-Z].*){1})"_s;
    // This part consumes the text and so limits its characters. With a separate first character at
    // least one more has to follow, whatever the minimum.
    pattern += u"(?:"_s + (firstCannotBeDigtal ? u"^[a-zA-Z_]"_s : QString()) + u'[' +
               (containChinese ? u"\\u4e00-\\u9fa5"_s : QString()) + u"A-Za-z0-9"_s + otherCharacters +
               u"]+)"_s;
    return matchesWhole(text, pattern);
}

bool wj_accurateVerifyIDCardNumber(QStringView text)
{
    // Lengths and positions from here on refer to this result, not to the text passed in.
    const QString number = wj_stringByTrim(text);
    if (number.size() != 15 && number.size() != 18)
        return false;
    static const QStringList regions = {
        u"11"_s, u"12"_s, u"13"_s, u"14"_s, u"15"_s, u"21"_s, u"22"_s, u"23"_s, u"31"_s,
        u"32"_s, u"33"_s, u"34"_s, u"35"_s, u"36"_s, u"37"_s, u"41"_s, u"42"_s, u"43"_s,
        u"44"_s, u"45"_s, u"46"_s, u"50"_s, u"51"_s, u"52"_s, u"53"_s, u"54"_s, u"61"_s,
        u"62"_s, u"63"_s, u"64"_s, u"65"_s, u"71"_s, u"81"_s, u"82"_s, u"91"_s,
    };
    if (!regions.contains(number.left(2)))
        return false;

    const uint32_t ignoreCase = UREGEX_CASE_INSENSITIVE;
    if (number.size() == 15) {
        // The two-digit year at index 6 picks the February part: 84 is divisible by 4 and allows
        // 0229, while 85 stops at 0228. Non-digits may still be present at this point; the pattern
        // rejects them afterwards.
        const bool leap = leadingNumber(QStringView(number).mid(6, 2)) % 4 == 0;
        return matchesWhole(number,
                            u"^[1-9][0-9]{5}[0-9]{2}"_s + kMonthsAndDays +
                                (leap ? kLeapFebruary : kCommonFebruary) + u"[0-9]{3}$"_s,
                            ignoreCase);
    }
    const bool leap = leadingNumber(QStringView(number).mid(6, 4)) % 4 == 0;
    if (!matchesWhole(number,
                      u"^[1-9][0-9]{5}19[0-9]{2}"_s + kMonthsAndDays +
                          (leap ? kLeapFebruary : kCommonFebruary) + u"[0-9]{3}[0-9Xx]$"_s,
                      ignoreCase))
        return false;

    // Weight i is 2 to the power 17 - i, modulo 11: the first is 2^17 mod 11 = 7 and the last is
    // 2. The order must stay in step with the digits.
    static constexpr std::array<int, 17> weights = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += digitValue(number[i]) * weights[size_t(i)];
    // The remainder of the sum modulo 11 is the index of the expected character: a sum of 167
    // leaves 2 and asks for "X". The given character is upper-cased first, so "x" passes too.
    static constexpr char16_t checks[] = u"10X98765432";
    return QChar(checks[sum % 11]) == number[17].toUpper();
}

bool wj_bankCardluhmCheck(QStringView text)
{
    if (text.isEmpty())
        return false;
    // The last digit is added as it stands; going left from there, every second digit is doubled.
    // For "18" that is 8 + 2 * 1 = 10, which passes.
    int sum = digitValue(text.back());
    bool doubled = true;
    for (qsizetype i = text.size() - 2; i >= 0; --i, doubled = !doubled) {
        const int d = digitValue(text[i]);
        // A doubled value of two digits counts as the sum of its digits, which equals subtracting
        // 9: 7 becomes 14 and then 5.
        sum += doubled ? (d < 5 ? 2 * d : 2 * d - 9) : d;
    }
    return sum % 10 == 0;
}

} // namespace WJ
