#pragma once

#include <memory>

namespace stovix {

// The stopwatch a benchmark kernel times its loop with: Start() just before the loop, Stop() just
// after it, then ElapsedMicroseconds(). Whatever the stopwatch costs to read is already left out.
class KernelClock {
public:
    virtual ~KernelClock() = default;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual long double ElapsedMicroseconds() const = 0;
};

// A fresh stopwatch of the system's, as every kernel call makes one for itself.
std::unique_ptr<KernelClock> MakeKernelClock();

}  // namespace stovix
