#include "core/benchmark/KernelClock.h"

#include "core/cpu/CounterStopwatch.h"

namespace stovix {
namespace {

// The kernels' clock is the microsecond stopwatch on the performance counter.
class CounterStopwatchClock : public KernelClock {
public:
    void Start() override { m_watch.start(); }
    void Stop() override { m_watch.stop(); }
    long double ElapsedMicroseconds() const override { return m_watch.elapsed(); }

private:
    CounterStopwatch m_watch;
};

}  // namespace

std::unique_ptr<KernelClock> MakeKernelClock()
{
    return std::make_unique<CounterStopwatchClock>();
}

}  // namespace stovix
