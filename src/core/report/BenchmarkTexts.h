#pragma once

#include "core/benchmark/BenchKernel.h"

namespace stovix {

// How a benchmark set is presented wherever its figures are shown: the title of its group and the
// unit written after its figures.
struct BenchSetTexts {
    const char* title = "";
    const char* unit = "";
};

const BenchSetTexts& TextsOf(BenchSet set);

}  // namespace stovix
