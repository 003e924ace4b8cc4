// Eight classic sorts over lists of integer values (numbers, or texts of integers), each in
// ascending or descending order.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <cstdint>

namespace WJ {

// Any thread: the lists are plain values. The flag asks for the largest value first. Lists of
// fewer than two elements come back unchanged.

/// A sorted copy by 32-bit value; the argument is left unchanged.
QVariantList bubbleSortWithDataSource(const QVariantList &array, bool isMaxToMin);
/// Sorts in place by 32-bit value and gives the argument back.
QVariantList &selectionSortWithDataSource(QVariantList &array, bool isMaxToMin);
/// In place by 32-bit value.
void heapSort(QVariantList &array, bool isFromMaxToMin);
/// In place by 64-bit value; each level recurses into its smaller side, so the depth stays logarithmic.
void quickSort(QVariantList &array, bool isFromMaxToMin);
void insertSort(QVariantList &array, bool isFromMaxToMin);
void shellSort(QVariantList &array, bool isFromMaxToMin);
/// Stable: equal values keep their order.
void mergeSort(QVariantList &array, bool isFromMaxToMin);
/// Least-significant-digit radix sort of non-negative decimal integers. Every element becomes a
/// text padded with leading zeros to the length of the largest value's text (numbers are
/// written as text first); a character other than a digit counts as 0.
void radixSort(QVariantList &array, bool isFromMaxToMin);

// The steps of the sorts above, on index ranges of the list.

/// Sifts the parent down within the first `length` elements of a max-heap.
void HeapAdjust(QVariantList &array, std::int32_t parent, std::int32_t length);
void quickSort(QVariantList &array, std::int64_t leftIndex, std::int64_t rightIndex);
void mergeSort(QVariantList &array, std::int64_t leftIndex, std::int64_t rightIndex);
/// Merges the sorted runs leftIndex..mindIndex-1 and mindIndex..rightIndex.
void merge(QVariantList &array, std::int64_t leftIndex, std::int64_t rightIndex, std::int64_t mindIndex);
/// The element of largest value, starting from the text "0".
QVariant getArrayInMaxNumber(const QVariantList &array);
/// Pads every text shorter than `maxNumber` with leading zeros to its length.
void complementWithArray(QVariantList &array, const QString &maxNumber);
/// A new list of the texts sorted digit by digit, over as many digits as `maxNumber` has.
QVariantList radixSort(const QVariantList &array, const QString &maxNumber);

} // namespace WJ
