/*
 * Checks the list and dictionary helpers in namespace WJ: reads and inserts at the edges of a
 * list, pops, shuffles, and typed getters that turn parsed JSON values into numbers, flags and
 * texts or hand back a default. Tests share only one constant two-element list and otherwise build
 * their own containers. Wide ranges of input are laid out as tables, and a loop feeds each row to
 * the helper, streaming its index or name so that a failure identifies the row. Integer reads run
 * against both the QVariantMap and the QJsonObject overload, which must agree.
 */
#include "Foundation/NSArray/NSArray+WJCommon.h"
#include "Foundation/NSDictionary/NSDictionary+WJCommon.h"
#include "Foundation/NSMutableArray/NSMutableArray+WJCommon.h"
#include "Foundation/NSNull/NSNull+WJCommon.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Where a row expects kTwo itself, it asserts that the helper left the list unchanged.
const QVariantList kTwo{u"a"_s, u"b"_s};

TEST(SafeAccess, ReadsOutsideTheListGiveNothing)
{
    struct Case
    {
        QVariantList list;
        std::uint64_t index;
        QVariant expected;
    };
    // Index 2 is the first one past the end. The last two rows are 2^64 - 1 and 2^63 + 4, which
    // turn negative when converted to a signed 64-bit index, so a check against the upper bound
    // after such a conversion would let them through.
    const Case cases[] = {
        {kTwo, 1, u"b"_s},
        {kTwo, 2, QVariant()},
        {{}, 0, QVariant()},
        {kTwo, std::uint64_t(-1), QVariant()},
        {kTwo, std::uint64_t(std::numeric_limits<qint64>::max()) + 5, QVariant()},
    };
    for (const Case &test : cases) {
        EXPECT_EQ(WJ::wj_objectAtIndex(test.list, test.index), test.expected) << test.index;
        EXPECT_EQ(WJ::safeObjectIndex(test.list, test.index), test.expected) << test.index;
    }
    const QList<int> numbers{4, 5};
    EXPECT_EQ(WJ::wj_objectAtIndex(numbers, 1), 5);
    // A list of plain ints has no value that could mean "nothing", so absence comes back as an
    // empty optional, where a QVariant list gives an invalid QVariant.
    EXPECT_EQ(WJ::wj_objectAtIndex(numbers, 5), std::nullopt);
    // Missing and null are separate states: an out-of-range read gives an invalid QVariant, which
    // is missing but is not the null marker.
    EXPECT_TRUE(WJ::isMissing(WJ::wj_objectAtIndex(kTwo, 9)));
    EXPECT_FALSE(WJ::isNullValue(WJ::wj_objectAtIndex(kTwo, 9)));
}

TEST(SafeAccess, InsertsAndAppendsIgnoreNilAndThePastTheEnd)
{
    struct Case
    {
        const char *name;
        std::function<void(QVariantList &)> change;
        QVariantList expected;
    };
    // A single insert accepts an index equal to the count, here 2, and ignores 3. Nil is dropped,
    // while the null marker is stored like other values.
    const std::vector<Case> cases = {
        {"insert at the count appends",
         [](QVariantList &l) { WJ::safeInsertObject(l, QVariant(u"c"_s), 2); },
         {u"a"_s, u"b"_s, u"c"_s}},
        {"insert past the count is ignored",
         [](QVariantList &l) { WJ::safeInsertObject(l, QVariant(u"c"_s), 3); }, kTwo},
        {"insert of nil is ignored", [](QVariantList &l) { WJ::safeInsertObject(l, QVariant(), 0); }, kTwo},
        {"append of nil is ignored", [](QVariantList &l) { WJ::safeAddObject(l, QVariant()); }, kTwo},
        {"the null marker is a value",
         [](QVariantList &l) { WJ::safeAddObject(l, WJ::nullValue()); },
         {u"a"_s, u"b"_s, WJ::nullValue()}},
        {"prepend",
         [](QVariantList &l) {
             // The block keeps its own order. Prepending x and y one after the other would give y,
             // x, a, b instead.
             WJ::wj_prependObjects(l, QVariantList{u"x"_s, u"y"_s});
         },
         {u"x"_s, u"y"_s, u"a"_s, u"b"_s}},
        {"insert several",
         [](QVariantList &l) {
             WJ::wj_insertObjects(l, QVariantList{u"x"_s, u"y"_s}, 1);
         },
         {u"a"_s, u"x"_s, u"y"_s, u"b"_s}},
        {"insert several past the end",
         [](QVariantList &l) { WJ::wj_insertObjects(l, QVariantList{u"x"_s}, 5); }, kTwo},
        {"append several",
         [](QVariantList &l) { WJ::wj_appendObjects(l, QVariantList{u"x"_s}); },
         {u"a"_s, u"b"_s, u"x"_s}},
        {"prepend one",
         [](QVariantList &l) { WJ::wj_prependObject(l, QVariant(u"x"_s)); },
         {u"x"_s, u"a"_s, u"b"_s}},
        {"remove first", [](QVariantList &l) { WJ::wj_removeFirstObject(l); }, {u"b"_s}},
        {"remove last", [](QVariantList &l) { WJ::wj_removeLastObject(l); }, {u"a"_s}},
    };
    for (const Case &test : cases) {
        // Each row starts from a fresh copy, so no row sees the changes of an earlier one and kTwo
        // stays as it is.
        QVariantList list = kTwo;
        test.change(list);
        EXPECT_EQ(list, test.expected) << test.name;
    }
    // In a list of pointers the null pointer plays the part of nil, so nothing is appended.
    QList<int *> pointers;
    WJ::safeAddObject<int *>(pointers, nullptr);
    EXPECT_TRUE(pointers.isEmpty());
}

TEST(ListHelpers, PopsReverseAndShuffle)
{
    QVariantList list{u"a"_s, u"b"_s, u"c"_s};
    WJ::wj_reverse(list);
    EXPECT_EQ(list, (QVariantList{u"c"_s, u"b"_s, u"a"_s}));
    // After the reversal the list is c, b, a, so the first pop takes c, the last pop takes a, and
    // only b remains.
    EXPECT_EQ(WJ::wj_popFirstObject(list), QVariant(u"c"_s));
    EXPECT_EQ(WJ::wj_popLastObject(list), QVariant(u"a"_s));
    EXPECT_EQ(list, QVariantList{u"b"_s});
    // On an empty list the pops return nothing, removal does nothing, and a random pick counts as
    // missing.
    QVariantList empty;
    EXPECT_EQ(WJ::wj_popFirstObject(empty), std::nullopt);
    EXPECT_EQ(WJ::wj_popLastObject(empty), std::nullopt);
    WJ::wj_removeFirstObject(empty);
    EXPECT_TRUE(WJ::isMissing(WJ::wj_randomObject(empty)));

    QList<int> numbers;
    for (int i = 0; i < 50; ++i)
        numbers.append(i);
    // The shuffled order can't be predicted, and may even equal the input, so a sorted copy is
    // compared with 0 to 49. That catches lost and doubled elements.
    QList<int> shuffled = numbers;
    WJ::wj_shuffle(shuffled);
    QList<int> sorted = shuffled;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, numbers) << "a shuffle keeps every element once";
    EXPECT_TRUE(numbers.contains(*WJ::wj_randomObject(numbers)));
}

TEST(TypedGetters, ParsedJsonTable)
{
    // Each key holds one shape of value: numbers as text, real numbers, null, an array, a boolean.
    // The huge value under j is text because it doesn't fit a double.
    const auto json = QJsonDocument::fromJson(
        R"({"a":"true","b":"3.7","c":"12","d":null,"e":"null","f":[1],"g":4.9,"h":true,"i":" -7x","j":"1.5e999","k":300})");
    const QJsonObject object = json.object();
    const QVariantMap map = object.toVariantMap();

    // Pass 0 reads through the map and pass 1 through the JSON object, so a rule changed in one
    // overload only fails here.
    for (int form = 0; form < 2; ++form) {
        auto intFor = [&](const char *key, int fallback) {
            const QString k = QString::fromLatin1(key);
            return form == 0 ? WJ::wj_intValueForKey(map, k, fallback)
                             : WJ::wj_intValueForKey(object, k, fallback);
        };
        // Fractions are cut toward zero, not rounded: the text 3.7 gives 3, and the number 4.9
        // under g gives 4.
        EXPECT_EQ(intFor("b", 5), 3);
        EXPECT_EQ(intFor("c", 5), 12);
        EXPECT_EQ(intFor("d", 5), 5) << "JSON null gives the default";
        EXPECT_EQ(intFor("e", 5), 0) << "the text null spells no number: 0, not the default";
        EXPECT_EQ(intFor("f", 5), 5) << "an array gives the default";
        EXPECT_EQ(intFor("missing", 5), 5);
        EXPECT_EQ(intFor("g", 5), 4);
        EXPECT_EQ(intFor("h", 5), 1);
        EXPECT_EQ(intFor("i", 5), -7) << "leading blanks skipped, reading stops at the first misfit";
        EXPECT_EQ(intFor("j", 5), std::numeric_limits<int>::max()) << "out-of-range doubles saturate";
    }
    EXPECT_TRUE(WJ::wj_boolValueForKey(map, u"a"_s, false));
    // The text null reads as false even though the default is true, whereas the JSON null under d
    // gives the default.
    EXPECT_FALSE(WJ::wj_boolValueForKey(map, u"e"_s, true));
    EXPECT_TRUE(WJ::wj_boolValueForKey(map, u"d"_s, true));
    EXPECT_EQ(WJ::wj_intValueForKey(map, QString(), 5), 5) << "a null key gives the default";
    EXPECT_DOUBLE_EQ(WJ::wj_doubleValueForKey(map, u"b"_s, 0), 3.7);
    EXPECT_FLOAT_EQ(WJ::wj_floatValueForKey(map, u"b"_s, 0), 3.7f);
    // 300 is 256 + 44, so only 44 is left in the low eight bits, for the signed and the unsigned
    // type alike.
    EXPECT_EQ(WJ::wj_charValueForKey(map, u"k"_s, 0), std::int8_t(44)) << "a cast from the stored value";
    EXPECT_EQ(WJ::wj_unsignedCharValueForKey(map, u"k"_s, 0), std::uint8_t(44));
    EXPECT_EQ(WJ::wj_unsignedLongLongValueForKey(map, u"g"_s, 1), 4u);
    // The text reads as -7 and then wraps to 2^32 - 7, or 4294967289. Negative input is not
    // clamped to 0.
    EXPECT_EQ(WJ::wj_unsignedIntValueForKey(map, u"i"_s, 1), std::uint32_t(-7));
    EXPECT_TRUE(std::isinf(WJ::wj_doubleValueForKey(map, u"j"_s, 0)));

    EXPECT_EQ(WJ::wj_numberValueForKey(map, u"c"_s, QVariant()), QVariant(qint64(12)));
    // Text that spells no number gives an invalid QVariant rather than the default 1, while the
    // array under f does give the default.
    EXPECT_FALSE(WJ::wj_numberValueForKey(map, u"e"_s, 1).isValid());
    EXPECT_EQ(WJ::wj_numberValueForKey(map, u"f"_s, 1), QVariant(1));
    EXPECT_EQ(WJ::wj_stringValueForKey(QVariantMap{{u"n"_s, 12}}, u"n"_s, u"d"_s), u"12"_s);
    // A boolean becomes the digit 1, not the word true. Arrays and JSON null have no text form
    // here and give the default.
    EXPECT_EQ(WJ::wj_stringValueForKey(map, u"h"_s, u"d"_s), u"1"_s);
    EXPECT_EQ(WJ::wj_stringValueForKey(map, u"g"_s, u"d"_s), u"4.9"_s);
    EXPECT_EQ(WJ::wj_stringValueForKey(map, u"f"_s, u"d"_s), u"d"_s);
    EXPECT_EQ(WJ::wj_stringValueForKey(map, u"d"_s, u"d"_s), u"d"_s);
}

TEST(TypedGetters, TextsReadInTheCLocale)
{
    // German number format uses a decimal comma, so a parser that follows the process locale would
    // stop at the dot and read 2. setlocale returns null if the locale is not installed; the
    // locale is then unchanged and needs no reset.
    const char *previous = setlocale(LC_NUMERIC, "de_DE.UTF-8");
    const QVariantMap map{{u"x"_s, u"2.5"_s}};
    EXPECT_DOUBLE_EQ(WJ::wj_doubleValueForKey(map, u"x"_s, 0), 2.5);
    if (previous)
        setlocale(LC_NUMERIC, "C");
}

TEST(DictionaryHelpers, KeysEntriesAndPops)
{
    QVariantMap map{{u"b"_s, 2}, {u"A"_s, 1}, {u"c"_s, 3}};
    EXPECT_EQ(WJ::wj_allKeysSorted(map), (QStringList{u"A"_s, u"b"_s, u"c"_s}));
    // Values follow the order of their keys, not of insertion: 2, 1, 3 went in and 1, 2, 3 comes
    // out.
    EXPECT_EQ(WJ::wj_allValuesSortedByKeys(map), (QVariantList{1, 2, 3}));
    EXPECT_FALSE(WJ::wj_containsObjectForKey(map, QString()));
    EXPECT_TRUE(WJ::wj_containsObjectForKey(map, u"b"_s));
    // A key that the map lacks, such as zz, is left out of the result instead of getting an empty
    // entry.
    EXPECT_EQ(WJ::wj_entriesForKeys(map, {u"b"_s, u"zz"_s}), (QVariantMap{{u"b"_s, 2}}));
    // The steps from here on build on each other: popping c removes it, so a second pop finds
    // nothing, and popping A then leaves only b.
    EXPECT_EQ(WJ::wj_popObjectForKey(map, u"c"_s), QVariant(3));
    EXPECT_FALSE(WJ::wj_popObjectForKey(map, u"c"_s).isValid());
    EXPECT_EQ(WJ::wj_popEntriesForKeys(map, {u"A"_s, u"q"_s}), (QVariantMap{{u"A"_s, 1}}));
    EXPECT_EQ(map, (QVariantMap{{u"b"_s, 2}}));
    EXPECT_TRUE(WJ::wj_isSafe(map));
    EXPECT_FALSE(WJ::wj_isSafe(QVariantMap()));
}

} // namespace
