/*
 * Sorts lists of QVariants by the integers they stand for, reading elements through small helpers
 * when comparing: in 32 bits for the bubble, selection and heap sorts, in 64 bits for the others.
 * Bubble and selection sort build the direction into the comparison; the rest sort ascending and
 * then reverse the list. Elements move as whole QVariants and keep their type, except in the radix
 * sort, which rewrites them as text.
 */
#include "Foundation/NSMutableArray/NSMutableArray+WJSort.h"

#include "Foundation/NSArray/NSArray+WJCommon.h"
#include "Foundation/NSDictionary/NSDictionary+WJCommon.h"
#include "Foundation/NSMutableArray/NSMutableArray+WJCommon.h"

#include <array>

namespace WJ {

namespace {

std::int32_t value32(const QVariant &element)
{
    return detail::typedValue<std::int32_t>(element, 0);
}

std::int64_t value64(const QVariant &element)
{
    return detail::typedValue<std::int64_t>(element, 0);
}

// Element reads go through the safe accessor: an index outside the list reads as 0.
std::int32_t at32(const QVariantList &array, std::int64_t index)
{
    return value32(wj_objectAtIndex(array, std::uint64_t(index)));
}

std::int64_t at64(const QVariantList &array, std::int64_t index)
{
    return value64(wj_objectAtIndex(array, std::uint64_t(index)));
}

void exchange(QVariantList &array, std::int64_t a, std::int64_t b)
{
    array.swapItemsAt(qsizetype(a), qsizetype(b));
}

QString asText(const QVariant &element)
{
    if (element.typeId() == QMetaType::QString)
        return element.toString();
    return QString::number(value64(element));
}

// Counts places from the right: in "120", place 0 is 0, place 1 is 2, place 2 is 1, and place 3,
// past the front, reads as 0.
int digitAt(const QString &text, qsizetype fromRight)
{
    const qsizetype at = text.size() - 1 - fromRight;
    if (at < 0)
        return 0;
    const char16_t c = text.at(at).unicode();
    return c >= u'0' && c <= u'9' ? c - u'0' : 0;
}

} // namespace

QVariantList bubbleSortWithDataSource(const QVariantList &source, bool isMaxToMin)
{
    QVariantList array = source;
    const qsizetype count = array.size();
    for (qsizetype pass = 0; pass < count; ++pass) {
        bool exchanged = false;
        for (qsizetype i = 0; i + 1 < count; ++i) {
            const std::int32_t left = value32(array.at(i));
            const std::int32_t right = value32(array.at(i + 1));
            // The strict comparison leaves equal values where they are. That keeps the sort stable
            // and lets a list with duplicates reach a pass without an exchange, which ends the
            // loop.
            if (isMaxToMin ? right > left : right < left) {
                exchange(array, i, i + 1);
                exchanged = true;
            }
        }
        if (!exchanged)
            break;
    }
    return array;
}

QVariantList &selectionSortWithDataSource(QVariantList &array, bool isMaxToMin)
{
    const qsizetype count = array.size();
    for (qsizetype p = 0; p < count; ++p) {
        qsizetype best = p;
        for (qsizetype i = p + 1; i < count; ++i) {
            const std::int32_t candidate = value32(array.at(i));
            const std::int32_t kept = value32(array.at(best));
            if (isMaxToMin ? candidate > kept : candidate < kept)
                best = i;
        }
        // This swap can carry a value past its equal: in 2, "2", 1 the number 2 changes places
        // with 1 and ends up behind the text "2".
        if (best != p)
            exchange(array, p, best);
    }
    return array;
}

// Expects both subtrees of the parent to be heaps already. The children of node n sit at 2n + 1
// and 2n + 2, and the larger one moves up until the sifted value is no smaller than both.
void HeapAdjust(QVariantList &array, std::int32_t parent, std::int32_t length)
{
    std::int64_t node = parent;
    for (;;) {
        const std::int64_t left = 2 * node + 1;
        const std::int64_t right = left + 1;
        if (left >= length)
            return;
        std::int64_t child = left;
        if (right < length && at32(array, right) > at32(array, left))
            child = right;
        if (at32(array, node) >= at32(array, child))
            return;
        exchange(array, node, child);
        node = child;
    }
}

void heapSort(QVariantList &array, bool isFromMaxToMin)
{
    const auto count = std::int32_t(array.size());
    if (count < 2)
        return;
    // Goes from the bottom up, so that both subtrees are heaps when their parent is sifted.
    for (std::int32_t parent = count / 2; parent >= 0; --parent)
        HeapAdjust(array, parent, count);
    // The largest value moves to k and the heap shrinks to the k elements before it: 3, 1, 2
    // becomes 2, 1, 3 and then 1, 2, 3.
    for (std::int32_t k = count - 1; k >= 1; --k) {
        exchange(array, 0, k);
        HeapAdjust(array, 0, k);
    }
    if (isFromMaxToMin)
        wj_reverse(array);
}

void quickSort(QVariantList &array, std::int64_t left, std::int64_t right)
{
    while (left < right) {
        const std::int64_t pivot = at64(array, left);
        std::int64_t i = left;
        std::int64_t j = right;
        // The pivot starts at i, so the scan from the right must come first; each exchange moves
        // the pivot to the other index. With 3, 1, 4, 2 the list becomes 2, 1, 4, 3 and then 2, 1,
        // 3, 4, where i and j meet on the pivot at index 2.
        while (i < j) {
            while (i < j && at64(array, j) >= pivot)
                --j;
            if (i < j)
                exchange(array, i, j);
            while (i < j && at64(array, i) <= pivot)
                ++i;
            if (i < j)
                exchange(array, i, j);
        }
        // Recurse into the smaller side and loop on the larger one.
        if (i - left < right - i) {
            quickSort(array, left, i - 1);
            left = i + 1;
        } else {
            quickSort(array, i + 1, right);
            right = i - 1;
        }
    }
}

void quickSort(QVariantList &array, bool isFromMaxToMin)
{
    if (array.size() < 2)
        return;
    quickSort(array, 0, array.size() - 1);
    if (isFromMaxToMin)
        wj_reverse(array);
}

void insertSort(QVariantList &array, bool isFromMaxToMin)
{
    const qsizetype count = array.size();
    for (qsizetype i = 1; i < count; ++i) {
        const std::int64_t key = at64(array, i);
        qsizetype j = i - 1;
        // Passes equal values too, so ascending order leaves equals in reverse order of input, and
        // the reversal for descending order restores it.
        while (j >= 0 && at64(array, j) >= key)
            --j;
        if (j + 1 != i)
            array.move(i, j + 1);
    }
    if (isFromMaxToMin && count > 1)
        wj_reverse(array);
}

void shellSort(QVariantList &array, bool isFromMaxToMin)
{
    const qsizetype count = array.size();
    // Halving ends at gap 1, a plain insertion sort over what the wider gaps have partly ordered:
    // 10 elements use gaps 5, 2 and 1.
    for (qsizetype gap = count / 2; gap >= 1; gap /= 2) {
        for (qsizetype i = gap; i < count; ++i) {
            for (qsizetype j = i; j >= gap && at64(array, j - gap) > at64(array, j); j -= gap)
                exchange(array, j, j - gap);
        }
    }
    if (isFromMaxToMin && count > 1)
        wj_reverse(array);
}

void merge(QVariantList &array, std::int64_t left, std::int64_t right, std::int64_t mind)
{
    if (right - left == 1) {
        if (at64(array, right) < at64(array, left))
            exchange(array, left, right);
        return;
    }
    QVariantList merged;
    merged.reserve(qsizetype(right - left + 1));
    std::int64_t i = left;
    std::int64_t j = mind;
    while (i < mind && j <= right) {
        // On a tie the left run goes first, which is what makes the merge stable.
        if (at64(array, j) < at64(array, i))
            merged.append(array.at(qsizetype(j++)));
        else
            merged.append(array.at(qsizetype(i++)));
    }
    while (i < mind)
        merged.append(array.at(qsizetype(i++)));
    while (j <= right)
        merged.append(array.at(qsizetype(j++)));
    for (qsizetype k = 0; k < merged.size(); ++k)
        array[qsizetype(left) + k] = merged.at(k);
}

void mergeSort(QVariantList &array, std::int64_t left, std::int64_t right)
{
    if (left >= right)
        return;
    // Rounds up so that centre lies above left and both halves are shorter: 0..1 splits into 0 and
    // 1, while rounding down would call 0..1 again without end.
    const std::int64_t centre = (left + right + 1) / 2;
    mergeSort(array, left, centre - 1);
    mergeSort(array, centre, right);
    merge(array, left, right, centre);
}

void mergeSort(QVariantList &array, bool isFromMaxToMin)
{
    if (array.size() < 2)
        return;
    mergeSort(array, 0, array.size() - 1);
    if (isFromMaxToMin)
        wj_reverse(array);
}

QVariant getArrayInMaxNumber(const QVariantList &array)
{
    QVariant kept = QStringLiteral("0");
    for (const QVariant &element : array) {
        if (value64(element) > value64(kept))
            kept = element;
    }
    return kept;
}

void complementWithArray(QVariantList &array, const QString &maxNumber)
{
    for (QVariant &element : array) {
        const QString text = asText(element);
        if (text.size() < maxNumber.size())
            element = QString(maxNumber.size() - text.size(), u'0') + text;
    }
}

QVariantList radixSort(const QVariantList &source, const QString &maxNumber)
{
    QVariantList array = source;
    for (qsizetype position = 0; position < maxNumber.size(); ++position) {
        // Each bucket keeps the order of arrival, which preserves the work of earlier digits: 21,
        // 12, 11 becomes 21, 11, 12 by ones and then 11, 12, 21 by tens.
        std::array<QVariantList, 10> buckets;
        for (const QVariant &element : array)
            buckets[std::size_t(digitAt(element.toString(), position))].append(element);
        array.clear();
        for (const QVariantList &bucket : buckets)
            array.append(bucket);
    }
    return array;
}

void radixSort(QVariantList &array, bool isFromMaxToMin)
{
    if (array.size() < 2)
        return;
    for (QVariant &element : array)
        element = asText(element);
    // Must be found before padding, since the length of its text sets both the padding and the
    // number of passes: 5, 120, 33 become 005, 120, 033.
    const QString maxNumber = asText(getArrayInMaxNumber(array));
    complementWithArray(array, maxNumber);
    array = radixSort(array, maxNumber);
    if (isFromMaxToMin)
        wj_reverse(array);
}

} // namespace WJ
