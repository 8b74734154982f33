#include "core/benchmark/KernelClock.h"

#include "core/benchmark/MonotonicKernelClock.h"

namespace stovix {

std::unique_ptr<KernelClock> MakeKernelClock()
{
    return std::make_unique<MonotonicKernelClock>();
}

}  // namespace stovix
