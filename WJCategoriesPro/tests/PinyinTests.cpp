/*
 * Checks the conversion of Chinese text to pinyin with and without tone marks, as a string, as a
 * list of syllables and as initials. The forms are tried on the same samples, so their results can
 * be compared with each other.
 */
#include "Foundation/NSString/NSString+WJPinyin.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace WJ;

TEST(Pinyin, ChineseWordAndLatinTail)
{
    const QString text = u"中文 abc"_s;
    // A blank separates the syllables, and the Latin tail passes through unchanged.
    EXPECT_EQ(wj_pinyinWithPhoneticSymbol(text), u"zhōng wén abc"_s);
    EXPECT_EQ(wj_pinyin(text), u"zhong wen abc"_s);
    EXPECT_EQ(wj_pinyinArray(text), (QStringList{u"zhong"_s, u"wen"_s, u"abc"_s}));
    EXPECT_EQ(wj_pinyinWithoutBlank(text), u"zhongwenabc"_s);
    EXPECT_EQ(wj_pinyinInitialsArray(text), (QStringList{u"z"_s, u"w"_s, u"a"_s}));
    EXPECT_EQ(wj_pinyinInitialsString(text), u"zwa"_s);
}

TEST(Pinyin, NonChineseTextAndSeparators)
{
    EXPECT_EQ(wj_pinyinWithPhoneticSymbol(u"café 42"), u"café 42"_s);
    // Dropping the tone marks drops other accents too, so é becomes e.
    EXPECT_EQ(wj_pinyin(u"café"), u"cafe"_s);
    // Two neighbouring separators give an empty item, which has no initial.
    EXPECT_EQ(wj_pinyinArray(u"a\t b"), (QStringList{u"a"_s, u""_s, u"b"_s}));
    EXPECT_EQ(wj_pinyinInitialsString(u"a\t b"), u"ab"_s);
    // Empty text gives a list with one empty item, not an empty list.
    EXPECT_EQ(wj_pinyinArray(u""), QStringList{QString()});
}
