/*
 * Checks the text validators, from fixed patterns through configurable length rules to identity
 * and bank card numbers with check digits. Most cases are tables of texts to accept and refuse,
 * run in loops that print the offending text. For identity numbers, two helpers compute a right or
 * a wrong check character, so a number can be made bad in one chosen respect.
 */
#include "Foundation/NSString/NSString+WJRegex.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>

using namespace Qt::StringLiterals;
using namespace WJ;

namespace {

// Appends the GB 11643-1999 check character to 17 digits.
QString withCheckCharacter(const QString &seventeen)
{
    // One weight for each of the 17 digits; the weighted sum modulo 11 picks the character. For
    // 11010519491231002 the sum is 167, 167 % 11 is 2, and index 2 of the string is X.
    static const int weights[] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += seventeen[i].digitValue() * weights[i];
    return seventeen + QChar(u"10X98765432"[sum % 11]);
}

// Always changes the last character: 0 becomes 1, and anything else, X included, becomes 0.
QString wrongCheckCharacter(const QString &eighteen)
{
    const QChar last = eighteen.back() == u'0' ? u'1' : u'0';
    return eighteen.left(17) + last;
}

} // namespace

TEST(Validators, FixedPatternsAcceptAndRefuse)
{
    using Test = std::function<bool(QStringView)>;
    // Each row pairs a validator with texts on both sides of its limits. Many refused texts are
    // near misses, such as one digit too many, a leading zero or a leading space, so a pattern
    // that matched just part of the text would fail here. To cover a new validator of this
    // signature, add a row.
    const struct
    {
        const char *name;
        Test test;
        QStringList accepted;
        QStringList refused;
    } cases[] = {
        {"mobile",
         wj_isMobileNumber,
         {u"13800138000"_s, u"19999999999"_s},
         {u"23800138000"_s, u"138001380001"_s, u"1380013800"_s, u" 13800138000"_s}},
        {"integer", wj_isInteger, {u"-12"_s, u"7"_s, u"100"_s}, {u"0"_s, u"012"_s, u"-0"_s, u"1.0"_s, u""_s}},
        {"positive", wj_isPositiveInteger, {u"1"_s, u"90"_s}, {u"0"_s, u"-1"_s, u"01"_s}},
        {"negative", wj_isNegativeInteger, {u"-1"_s}, {u"1"_s, u"-0"_s, u"-01"_s}},
        {"non-positive", wj_Non_PositiveInteger, {u"0"_s, u"-5"_s}, {u"5"_s, u"00"_s}},
        {"non-negative", wj_Non_NegativeInteger, {u"0"_s, u"7"_s}, {u"07"_s, u"-7"_s}},
        {"positive float", wj_PositiveFloat, {u"1.5"_s, u"0.05"_s, u"10."_s}, {u"0.0"_s, u"1"_s, u"-1.5"_s}},
        {"negative float", wj_NegativeFloat, {u"-1.5"_s, u"-0.05"_s}, {u"1.5"_s, u"-0.0"_s}},
        {"mac", wj_isMacAddress, {u"00:1A:2b:3C:4d:5E"_s}, {u"00:1A:2b:3C:4d"_s, u"00-1A-2b-3C-4d-5E"_s}},
        {"url",
         wj_isValidUrl,
         {u"https://a.b"_s, u"http://x.y/z?q=1"_s, u"httphttp:a.b"_s},
         {u"ftp://a.b"_s, u"http://ab"_s, u"http://a b.c"_s}},
        {"chinese", wj_isValidChinese, {u"中文"_s}, {u"中a"_s, u""_s, u"鿿"_s}},
        {"car", wj_isCarNumber, {u"京A-12345"_s, u"粤b-a1_2学"_s}, {u"京A12345"_s, u"AA-12345"_s}},
        {"postal", wj_isValidPostalcode, {u"100080"_s}, {u"010080"_s, u"1000801"_s}},
        {"tax", wj_isValidTaxNo, {u"123456789012345"_s, u"12345678901234X"_s}, {u"1234567890123"_s}},
        {"email",
         wj_isEmailAddress,
         {u"a.b+c@example.com"_s, u"x_y@mail.co.uk"_s, u"o'neil@a-b.cn"_s},
         {u"a@b"_s, u"a..b@c.d"_s, u"@c.d"_s, u"a@-b.c"_s, u"a b@c.d"_s}},
        {"blank", wj_isBlankSpace, {u"\n \t\r"_s, u"\n\r"_s}, {u" \n\r"_s, u"\nx\r"_s}},
        {"ip",
         wj_isIPAddress,
         {u"192.168.0.1"_s, u"010.0.0.1"_s, u"255.255.255.255"_s},
         {u"256.1.1.1"_s, u"1.2.3"_s, u"1.2.3.4.5"_s, u"1234.1.1.1"_s}},
        {"simple id", wj_simpleVerifyIdentityCardNum, {u"11010519491231002X"_s}, {u"11010519491231002x"_s}},
    };
    for (const auto &c : cases) {
        for (const QString &text : c.accepted)
            EXPECT_TRUE(c.test(text)) << c.name << " should accept " << qPrintable(text);
        for (const QString &text : c.refused)
            EXPECT_FALSE(c.test(text)) << c.name << " should refuse " << qPrintable(text);
    }
}

TEST(Validators, GenericTestMatchesWholeTextAndRefusesBadPatterns)
{
    EXPECT_TRUE(wj_isValidateByRegex(u"abc", u"[a-c]+"_s));
    EXPECT_FALSE(wj_isValidateByRegex(u"abcd", u"[a-c]+"_s));
    // The unclosed bracket makes the pattern invalid, which must give false and not an error.
    EXPECT_FALSE(wj_isValidateByRegex(u"abc", u"[a-"_s));
    // Digits at the end of the text are returned; digits at the start, or none at all, give an
    // empty string.
    EXPECT_EQ(wj_checkingResult(u"abc123"), u"123"_s);
    EXPECT_EQ(wj_checkingResult(u"12abc"), QString());
    EXPECT_EQ(wj_checkingResult(u"abc"), QString());
}

TEST(Validators, LengthPatterns)
{
    // 6 to 16 letters, digits or "_".
    for (const QString &text : {u"abc_12"_s, u"1234567890123456"_s})
        EXPECT_TRUE(wj_isValidWithMinLenth(text, 6, 16, false, false)) << qPrintable(text);
    // In order: five characters, seventeen characters, a hyphen outside the allowed set, and
    // Chinese characters while their flag is off.
    for (const QString &text : {u"abc12"_s, u"12345678901234567"_s, u"abc-12"_s, u"中文abcd"_s})
        EXPECT_FALSE(wj_isValidWithMinLenth(text, 6, 16, false, false)) << qPrintable(text);
    // Same text as the last one refused above; the first flag now admits Chinese characters, and
    // the length counts each of them as one.
    EXPECT_TRUE(wj_isValidWithMinLenth(u"中文abcd", 6, 16, true, false));
    // With the first-character rule the length stays 6 to 16.
    EXPECT_FALSE(wj_isValidWithMinLenth(u"1abcdef", 6, 16, false, true));
    // An underscore may come first where a digit may not. The first character counts towards the
    // length: the next text has exactly 16 characters and passes, the one after has 17 and fails.
    EXPECT_TRUE(wj_isValidWithMinLenth(u"_abcde", 6, 16, false, true));
    EXPECT_TRUE(wj_isValidWithMinLenth(u"a234567890123456", 6, 16, false, true));
    EXPECT_FALSE(wj_isValidWithMinLenth(u"a2345678901234567", 6, 16, false, true));
    EXPECT_FALSE(wj_isValidWithMinLenth(u"abcde", 6, 16, false, true));
    // Patterns that cannot be built refuse everything.
    EXPECT_FALSE(wj_isValidWithMinLenth(u"abcdef", 8, 6, false, false));
    // Six letters would fit 0 to 6, yet a minimum of 0 cannot be combined with the first-character
    // rule.
    EXPECT_FALSE(wj_isValidWithMinLenth(u"abcdef", 0, 6, false, true));

    // The longer overload is called here with letters and digits both required, so the two texts
    // after this one fail for having one kind, and the third for having seven characters.
    EXPECT_TRUE(wj_isValidWithMinLenth(u"abc12345", 8, 16, false, true, true, QString(), false));
    EXPECT_FALSE(wj_isValidWithMinLenth(u"abcdefgh", 8, 16, false, true, true, QString(), false));
    EXPECT_FALSE(wj_isValidWithMinLenth(u"12345678", 8, 16, false, true, true, QString(), false));
    EXPECT_FALSE(wj_isValidWithMinLenth(u"abc1234", 8, 16, false, true, true, QString(), false));
    // The string argument lists extra characters to admit: @ is in it, while the # of the next
    // text is not.
    EXPECT_TRUE(wj_isValidWithMinLenth(u"abc@1234", 8, 16, false, true, true, u"@!"_s, false));
    EXPECT_FALSE(wj_isValidWithMinLenth(u"abc#1234", 8, 16, false, true, true, u"@!"_s, false));
    // Letters, digits and length are all fine; the last flag refuses the leading digit.
    EXPECT_FALSE(wj_isValidWithMinLenth(u"1bc12345", 8, 16, false, true, true, QString(), true));
}

TEST(IdentityNumbers, FullCheck)
{
    const QString standardExample = u"11010519491231002X"_s;
    // Proves the helper against a known number first, because the lists below are built with it.
    ASSERT_EQ(withCheckCharacter(standardExample.left(17)), standardExample);
    const QString leapDay = withCheckCharacter(u"44030419960229123"_s);
    // Covers both lengths, either case of the check character, and surrounding white space, which
    // is ignored.
    const QStringList accepted = {
        standardExample,
        u"11010519491231002x"_s, // lower-case x where the check character is X
        leapDay,
        u" "_s + leapDay + u"\n"_s,
        u"110105491231002"_s, // 15 characters: no check character
        u"110105000229002"_s, // year 00 counts as a leap year
    };
    // The first three carry a correct check character, so the refusal must come from the region or
    // the birth date. The 15-character entry holds the date 970229, and 1997 had no February 29.
    const QStringList refused = {
        withCheckCharacter(u"10010519491231002"_s), // region 10
        withCheckCharacter(u"44030419970229123"_s), // February 29 of 1997
        withCheckCharacter(u"44030420010101123"_s), // born in 2001
        wrongCheckCharacter(leapDay),
        u"110105970229002"_s,
        u"1101051949123100"_s, // 16 characters
        QString(),
    };
    for (const QString &number : accepted)
        EXPECT_TRUE(wj_accurateVerifyIDCardNumber(number)) << qPrintable(number);
    for (const QString &number : refused)
        EXPECT_FALSE(wj_accurateVerifyIDCardNumber(number)) << qPrintable(number);
}

TEST(BankCards, LuhnCheck)
{
    // For 79927398713, every second digit from the right is doubled, less 9 when above 9. The sum
    // is 70, a multiple of 10, so it passes; ending in 0 it is 67 and fails. A single 0 passes,
    // but an empty text does not.
    for (const QString &number : {u"79927398713"_s, u"4111111111111111"_s, u"0"_s})
        EXPECT_TRUE(wj_bankCardluhmCheck(number)) << qPrintable(number);
    for (const QString &number : {u"79927398710"_s, u"4111111111111112"_s, u""_s})
        EXPECT_FALSE(wj_bankCardluhmCheck(number)) << qPrintable(number);
    // A non-digit counts as 0.
    EXPECT_EQ(wj_bankCardluhmCheck(u"7992739871x"), wj_bankCardluhmCheck(u"79927398710"));
}
