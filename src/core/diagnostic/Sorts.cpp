/*
 * Shuffles a checked array and sorts it in place in several ways. Quicksort and insertion sort are
 * templates over sequence and comparison, so the same code orders either the integers or pointers
 * to them. The range helpers take inclusive bounds, while the heap's sift-down takes an exclusive
 * end.
 */
#include "core/diagnostic/Sorts.h"

#include <memory>
#include <utility>

namespace stovix {
namespace {

using Index = std::int32_t;

struct ValueLess {
    bool operator()(std::int32_t x, std::int32_t y) const { return x < y; }
};

struct PointeeLess {
    bool operator()(const std::int32_t* x, const std::int32_t* y) const { return *x < *y; }
};

// Insertion sort of left..right; `Sequence` is the checked array or the pointer array.
template <typename Sequence, typename Less>
void InsertionSortRange(Sequence& a, Index left, Index right, Less less)
{
    for (Index p = left + 1; p <= right; ++p) {
        auto tmp = std::move(a[p]);
        Index j = p;
        // A strict comparison stops at an equal element, so duplicates keep their order here.
        for (; j > left && less(tmp, a[j - 1]); --j)
            a[j] = std::move(a[j - 1]);
        a[j] = std::move(tmp);
    }
}

// Recurses into the left part and loops on the right one, so only left parts add stack depth. An
// empty range, such as 0..-1, falls through both loops untouched.
template <typename Sequence, typename Less>
void MedianQuickSortRange(Sequence& a, Index left, Index right, Less less)
{
    while (left + 10 <= right) {
        const Index center = (left + right) / 2;
        if (less(a[center], a[left]))
            std::swap(a[left], a[center]);
        if (less(a[right], a[left]))
            std::swap(a[left], a[right]);
        if (less(a[right], a[center]))
            std::swap(a[center], a[right]);
        // The swaps above leave a[left] <= a[center] <= a[right]. With the median parked at right
        // - 1, the scans need no bounds test: the pivot itself stops i and a[left] stops j.
        std::swap(a[center], a[right - 1]);
        const auto pivot = a[right - 1];

        Index i = left;
        Index j = right - 1;
        for (;;) {
            // Both scans also stop on values equal to the pivot, which spreads duplicates over
            // both sides instead of piling them on one.
            while (less(a[++i], pivot)) {
            }
            while (less(pivot, a[--j])) {
            }
            if (i < j)
                std::swap(a[i], a[j]);
            else
                break;
        }
        // Here i is at the first element not less than the pivot, so this swap puts the pivot in
        // its final place and both parts can leave it out.
        std::swap(a[i], a[right - 1]);
        MedianQuickSortRange(a, left, i - 1, less);
        left = i + 1;
    }
    InsertionSortRange(a, left, right, less);
}

// Moves larger children up into the hole at i until tmp fits; both subtrees below i must already
// be heaps.
void SiftDown(CheckedIntArray& a, Index i, Index n)
{
    const std::int32_t tmp = a[i];
    for (;;) {
        Index child = 2 * i + 1;
        if (child >= n)
            break;
        // When child + 1 equals n there is no right child, and reading it would leave the heap.
        if (child + 1 != n && a[child] < a[child + 1])
            ++child;
        if (tmp < a[child]) {
            a[i] = a[child];
            i = child;
        } else {
            break;
        }
    }
    a[i] = tmp;
}

void Merge(CheckedIntArray& a, CheckedIntArray& tmp, Index leftPos, Index rightPos, Index rightEnd)
{
    const Index leftEnd = rightPos - 1;
    Index tmpPos = leftPos;
    // Taken before the loops advance leftPos; the copy back relies on it and on rightEnd, which
    // the merging leaves unchanged.
    const Index count = rightEnd - leftPos + 1;

    while (leftPos <= leftEnd && rightPos <= rightEnd) {
        if (a[rightPos] < a[leftPos])
            tmp[tmpPos++] = a[rightPos++];
        else
            tmp[tmpPos++] = a[leftPos++];  // equal heads: the left one first
    }
    while (leftPos <= leftEnd)
        tmp[tmpPos++] = a[leftPos++];
    while (rightPos <= rightEnd)
        tmp[tmpPos++] = a[rightPos++];

    for (Index k = 0; k < count; ++k, --rightEnd)
        a[rightEnd] = tmp[rightEnd];
}

void MergeSortRange(CheckedIntArray& a, CheckedIntArray& tmp, Index left, Index right)
{
    if (left < right) {
        const Index center = (left + right) / 2;
        MergeSortRange(a, tmp, left, center);
        MergeSortRange(a, tmp, center + 1, right);
        Merge(a, tmp, left, center + 1, right);
    }
}

}  // namespace

void Permute(CheckedIntArray& array, ShuffleGenerator& generator)
{
    for (Index i = 1; i < array.Count(); ++i) {
        // The generator stays below 2147483647, so the quotient stays below i + 1. For i = 1 the
        // partition is 1073741823.5, and a draw of 48271 gives index 0.
        const double partition = 2147483647.0 / (i + 1);
        const Index index = static_cast<Index>(generator.Next() / partition);
        std::swap(array[i], array[index]);
    }
}

void Permute(CheckedIntArray& array)
{
    Permute(array, TheShuffleGenerator());
}

void InsertionSort(CheckedIntArray& array)
{
    InsertionSortRange(array, 0, array.Count() - 1, ValueLess{});
}

void HeapSort(CheckedIntArray& array)
{
    const Index count = array.Count();
    if (count == 0)
        return;  // nothing to sift: the first sift-down would read element 0
    for (Index i = count / 2; i >= 0; --i)
        SiftDown(array, i, count);
    // The largest remaining value moves to j, and the heap shrinks to 0..j - 1.
    for (Index j = count - 1; j > 0; --j) {
        std::swap(array[0], array[j]);
        SiftDown(array, 0, j);
    }
}

void ShellSort(CheckedIntArray& array)
{
    const Index count = array.Count();
    // Ten elements use gaps 5, 2 and 1; the last pass, with gap 1, is a plain insertion sort that
    // completes the order.
    for (Index gap = count / 2; gap > 0; gap /= 2) {
        for (Index i = gap; i < count; ++i) {
            const std::int32_t tmp = array[i];
            Index j = i;
            for (; j >= gap && tmp < array[j - gap]; j -= gap)
                array[j] = array[j - gap];
            array[j] = tmp;
        }
    }
}

void MergeSort(CheckedIntArray& array)
{
    // All levels of the recursion share this one buffer, each using only its own index range.
    CheckedIntArray tmp(array.Count());
    MergeSortRange(array, tmp, 0, array.Count() - 1);
}

void MedianQuickSort(CheckedIntArray& array)
{
    MedianQuickSort(array, 0, array.Count() - 1);
}

void MedianQuickSort(CheckedIntArray& array, std::int32_t left, std::int32_t right)
{
    MedianQuickSortRange(array, left, right, ValueLess{});
}

void IndirectSort(CheckedIntArray& array)
{
    const Index count = array.Count();
    std::unique_ptr<std::int32_t*[]> p(new std::int32_t*[static_cast<std::size_t>(count)]);
    for (Index i = 0; i < count; ++i)
        p[i] = &array[i];
    std::int32_t** pointers = p.get();
    MedianQuickSortRange(pointers, 0, count - 1, PointeeLess{});

    // Each cycle is walked once, with its first value held in tmp. For 30, 10, 20 the pointers
    // name elements 1, 2, 0: 10 moves to 0, 20 to 1, and 30 from tmp to 2.
    for (Index i = 0; i < count; ++i) {
        if (p[i] == &array[i])
            continue;
        const std::int32_t tmp = array[i];
        Index j = i;
        while (p[j] != &array[i]) {
            const Index next = static_cast<Index>(p[j] - &array[0]);
            array[j] = *p[j];
            // Pointing the slot at itself marks it as done, so the outer loop skips the rest of
            // this cycle later.
            p[j] = &array[j];
            j = next;
        }
        array[j] = tmp;
        p[j] = &array[j];
    }
}

}  // namespace stovix
