/*
 * Runs eight sorting routines over lists of variants through one common signature, so the same
 * expectations apply to all of them. Results are compared as integers, which lets lists of numbers
 * and lists of numeric texts share one expected order. The later tests call single routines
 * directly, to pin down what the common signature hides: copying, stability and the rewriting of
 * elements.
 */
#include "Foundation/NSMutableArray/NSMutableArray+WJSort.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

using Sort = std::function<QVariantList(QVariantList, bool)>;

// Pairs a routine with the name printed when an expectation fails.
struct Routine
{
    const char *name;
    Sort sort;
};

// Wraps the routines so that each takes its list by value and returns the sorted list. The
// in-place ones therefore work on a private copy, and callers can reuse one input for both orders.
// The selection lambda's return type is deduced as a value, so the reference it gets is copied
// before the parameter goes away.
const std::vector<Routine> &routines()
{
    static const std::vector<Routine> list = {
        {"bubble", [](QVariantList a, bool d) { return WJ::bubbleSortWithDataSource(a, d); }},
        {"selection", [](QVariantList a, bool d) { return WJ::selectionSortWithDataSource(a, d); }},
        {"heap",
         [](QVariantList a, bool d) {
             WJ::heapSort(a, d);
             return a;
         }},
        {"quick",
         [](QVariantList a, bool d) {
             WJ::quickSort(a, d);
             return a;
         }},
        {"insertion",
         [](QVariantList a, bool d) {
             WJ::insertSort(a, d);
             return a;
         }},
        {"shell",
         [](QVariantList a, bool d) {
             WJ::shellSort(a, d);
             return a;
         }},
        {"merge",
         [](QVariantList a, bool d) {
             WJ::mergeSort(a, d);
             return a;
         }},
        {"radix",
         [](QVariantList a, bool d) {
             WJ::radixSort(a, d);
             return a;
         }},
    };
    return list;
}

// Turns numbers and numeric texts alike into integers, so 3, "3" and a zero-padded "03" compare
// equal.
QList<qint64> values(const QVariantList &list)
{
    QList<qint64> out;
    for (const QVariant &v : list)
        out.append(v.toLongLong());
    return out;
}

QVariantList texts(std::initializer_list<const char *> items)
{
    QVariantList list;
    for (const char *item : items)
        list.append(QString::fromLatin1(item));
    return list;
}

TEST(Sorts, EveryRoutineInBothOrders)
{
    const QVariantList numbers{5, 3, 9, 3, 1};
    const QVariantList asTexts = texts({"5", "3", "9", "3", "1"});
    for (const Routine &routine : routines()) {
        for (const QVariantList &input : {numbers, asTexts}) {
            EXPECT_EQ(values(routine.sort(input, false)), (QList<qint64>{1, 3, 3, 5, 9})) << routine.name;
            EXPECT_EQ(values(routine.sort(input, true)), (QList<qint64>{9, 5, 3, 3, 1})) << routine.name;
        }
        // The smallest inputs, no element and one element, must come back unchanged in value.
        EXPECT_TRUE(routine.sort({}, false).isEmpty()) << routine.name;
        EXPECT_EQ(values(routine.sort({7}, true)), QList<qint64>{7}) << routine.name;
    }
}

TEST(Sorts, AgreeWithTheStandardSortOnRandomLists)
{
    // The fixed seed repeats the same lists on every run, so a reported round can be reproduced.
    // Lengths run from 0 to 39 and values from 0 to 99, which makes duplicates common.
    QRandomGenerator random(12);
    for (int round = 0; round < 150; ++round) {
        QVariantList input;
        const int length = int(random.bounded(40));
        for (int i = 0; i < length; ++i)
            input.append(int(random.bounded(100)));
        QList<qint64> expected = values(input);
        std::sort(expected.begin(), expected.end());
        QList<qint64> descending = expected;
        std::reverse(descending.begin(), descending.end());
        for (const Routine &routine : routines()) {
            EXPECT_EQ(values(routine.sort(input, false)), expected) << routine.name << " round " << round;
            EXPECT_EQ(values(routine.sort(input, true)), descending) << routine.name << " round " << round;
        }
    }
}

TEST(Sorts, BubbleCopiesSelectionReturnsItsArgumentMergeIsStable)
{
    const QVariantList input{3, 1, 2};
    const QVariantList sorted = WJ::bubbleSortWithDataSource(input, false);
    EXPECT_EQ(input, (QVariantList{3, 1, 2}));
    EXPECT_EQ(sorted, (QVariantList{1, 2, 3}));

    QVariantList inPlace{3, 1, 2};
    QVariantList &result = WJ::selectionSortWithDataSource(inPlace, false);
    // Equal addresses show that the caller's own list is returned, not an equal copy.
    EXPECT_EQ(&result, &inPlace);
    EXPECT_EQ(inPlace, (QVariantList{1, 2, 3}));

    // Equal values keep their order: the number 3 stays before the text "3".
    QVariantList mixed{3, 1, u"3"_s, 2};
    WJ::mergeSort(mixed, false);
    EXPECT_EQ(mixed, (QVariantList{1, 2, 3, u"3"_s}));
}

TEST(Sorts, RadixPadsTheTexts)
{
    QVariantList list = texts({"7", "42", "105"});
    WJ::radixSort(list, false);
    // Each text is filled with leading zeros to the width of the longest: 105 has three digits, so
    // 7 becomes 007. The padded texts stay in the list.
    EXPECT_EQ(list, texts({"007", "042", "105"}));

    QVariantList numbers{30, 4, 200};
    WJ::radixSort(numbers, true);
    EXPECT_EQ(numbers, texts({"200", "030", "004"})) << "numbers are written as text first";

    // The maximum is taken by numeric value; compared as text, "9" would win.
    EXPECT_EQ(WJ::getArrayInMaxNumber(texts({"7", "42", "105", "9"})), QVariant(u"105"_s));
    // An empty list yields the text "0".
    EXPECT_EQ(WJ::getArrayInMaxNumber({}), QVariant(u"0"_s));
}

} // namespace
