#pragma once

#include <cstdint>

namespace stovix {

struct ModuleContext;

// The thread entry routines of the six module slots that have a test. Each keeps the worker
// contract of RunModule (ModuleWorker.h) and returns the exit code of its slot's row: 0 after a
// normal end, 1 after a detected error, 2 after a caught exception (where its row says so).
std::uint32_t RunComplexMatrix(const ModuleContext& context);
std::uint32_t RunCalculatingPi(const ModuleContext& context);
std::uint32_t RunQuickSort(const ModuleContext& context);
std::uint32_t RunPrimeTest(const ModuleContext& context);
std::uint32_t RunMemory(const ModuleContext& context);
std::uint32_t RunMMX(const ModuleContext& context);

}  // namespace stovix
