#pragma once

#include "core/diagnostic/CheckedIntArray.h"
#include "core/diagnostic/ShuffleGenerator.h"

#include <cstdint>

namespace stovix {

// The Complex Matrix module's work: a shuffle and six sorts of a CheckedIntArray. Every element
// access goes through the array's index check. The sorts are the load of the module, so each keeps
// its classic shape; all compare with `<` and sort ascending in place.

// Shuffles `array` in place: for i = 1 .. count - 1, exchanges element i with an index in 0..i
// drawn from `generator`.
void Permute(CheckedIntArray& array, ShuffleGenerator& generator);
// The same with the process's generator.
void Permute(CheckedIntArray& array);

void InsertionSort(CheckedIntArray& array);
void HeapSort(CheckedIntArray& array);
void ShellSort(CheckedIntArray& array);
void MergeSort(CheckedIntArray& array);
// Quicksort with a median-of-three pivot; ranges of ten elements or fewer end in insertion sort.
void MedianQuickSort(CheckedIntArray& array);
void MedianQuickSort(CheckedIntArray& array, std::int32_t left, std::int32_t right);
// Sorts pointers to the elements with MedianQuickSort's scheme, then moves the elements into place
// along the cycles of the permutation.
void IndirectSort(CheckedIntArray& array);

}  // namespace stovix
