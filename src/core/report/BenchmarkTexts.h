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

// How one benchmark is presented: the caption on the left of its figure (on the tab and in
// `stovix-cli bench`), its label in the printed report, and the key that names it in JSON.
struct BenchKernelTexts {
    const char* caption = "";
    const char* reportLabel = "";
    const char* key = "";
};

// `kernel` is a row of kBenchKernels.
const BenchKernelTexts& TextsOf(const BenchKernel& kernel);

}  // namespace stovix
