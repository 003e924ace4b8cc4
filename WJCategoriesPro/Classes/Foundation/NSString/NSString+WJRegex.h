// Whole-text pattern tests on text (ICU regular expressions) and identity-number checks. Every "is"
// test answers true only when the pattern matches the whole text; an invalid pattern answers false.
#pragma once

#include <QString>
#include <QStringView>

namespace WJ {

// Any thread.

bool wj_isValidateByRegex(QStringView text, const QString &pattern);

/// 11 digits beginning with 1.
bool wj_isMobileNumber(QStringView text);
/// 17 digits and a last digit or upper-case X, without further checks.
bool wj_simpleVerifyIdentityCardNum(QStringView text);
/// A vehicle plate: a Chinese character, a letter, "-", four letters, digits or "_", and one more
/// letter, digit, "_" or Chinese character.
bool wj_isCarNumber(QStringView text);
/// Six pairs of hexadecimal digits joined by ":".
bool wj_isMacAddress(QStringView text);
/// "http" or "https", ":", then no white space and at least one ".".
bool wj_isValidUrl(QStringView text);
/// One or more Chinese characters U+4E00 to U+9FA5.
bool wj_isValidChinese(QStringView text);
bool wj_isInteger(QStringView text);
bool wj_isPositiveInteger(QStringView text);
bool wj_isNegativeInteger(QStringView text);
bool wj_Non_PositiveInteger(QStringView text);
bool wj_Non_NegativeInteger(QStringView text);
bool wj_PositiveFloat(QStringView text);
bool wj_NegativeFloat(QStringView text);
/// Six digits, the first not 0.
bool wj_isValidPostalcode(QStringView text);
/// 15 digits, or 14 digits and X.
bool wj_isValidTaxNo(QStringView text);
bool wj_isEmailAddress(QStringView text);
/// A line feed, only white space, and a carriage return.
bool wj_isBlankSpace(QStringView text);
/// Four dot-separated parts of 1 to 3 digits, each at most 255.
bool wj_isIPAddress(QStringView text);

/// The digits at the end of the text; empty when it does not end with a digit.
QString wj_checkingResult(QStringView text);

/// minimum..maximum ASCII letters, digits, "_" and (when allowed) Chinese characters; with
/// `firstCannotBeDigtal` the first is a letter or "_".
bool wj_isValidWithMinLenth(QStringView text, int minimum, int maximum, bool containChinese,
                            bool firstCannotBeDigtal);
/// minimum..maximum characters of letters, digits, Chinese (when allowed) and `otherCharacters`
/// (placed in a character class unchanged: the caller escapes "]", "\" and "^"), with a digit
/// and a letter when required.
bool wj_isValidWithMinLenth(QStringView text, int minimum, int maximum, bool containChinese,
                            bool containDigtal, bool containLetter, const QString &otherCharacters,
                            bool firstCannotBeDigtal);

/// The full check of the Chinese resident identity number (GB 11643-1999): 15 or 18 characters,
/// region code, birth date (18-character numbers: born 1900 to 1999) and the ISO 7064 MOD 11-2
/// check character.
bool wj_accurateVerifyIDCardNumber(QStringView text);

/// The Luhn check of a bank card number (ISO/IEC 7812-1); a non-digit counts as 0.
bool wj_bankCardluhmCheck(QStringView text);

} // namespace WJ
