/*
 * Converts stopwatch cycles to a clock figure as if exactly one second had passed, so the caller
 * must keep that interval between Start and Read.
 */
#include "core/diagnostic/ClockMeter.h"

#include "core/cpu/ClockSpeed.h"
#include "core/cpu/TscStopwatch.h"

#include <optional>

namespace stovix {
namespace {

class TscClockMeter : public ClockMeter {
public:
    void Start() override
    {
        m_watch.emplace();
        m_watch->start();
    }

    // Before the first Start there is no stopwatch, and the result is 0.
    std::uint32_t Read() override { return m_watch ? ClockFromOneSecondCycles(m_watch->elapsed()) : 0; }

private:
    std::optional<TscStopwatch> m_watch;
};

}  // namespace

std::unique_ptr<ClockMeter> MakeTscClockMeter()
{
    return std::make_unique<TscClockMeter>();
}

}  // namespace stovix
