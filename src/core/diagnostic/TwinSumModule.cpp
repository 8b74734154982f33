#include "core/diagnostic/ModuleContext.h"
#include "core/diagnostic/ModuleFaults.h"
#include "core/diagnostic/ModuleRoutines.h"
#include "core/diagnostic/ModuleWorker.h"
#include "core/diagnostic/RunState.h"
#include "core/diagnostic/SeriesSums.h"

#include <cmath>
#include <limits>

namespace stovix {
namespace {

// Calculating Pi (slot 1) and Prime Test (slot 3): each pass adds the same series to two sums,
// which must stay bit-identical; the sums carry over from pass to pass. Stop is read once per
// pass, so a running pass always completes both sums. What the two do after a difference is in
// their rows of the module table.
class TwinSumModule : public ModuleWork {
public:
    using Series = double (*)(double);

    TwinSumModule(int slot, Series series, const ModuleContext& context)
        : m_slot(slot), m_series(series), m_state(context.state), m_faults(context.faults)
    {
    }

    PassEnd Pass() override
    {
        const bool stopped = m_state.StopRequested();
        if (!stopped) {
            m_sum1 = m_series(m_sum1);
            if (StopBetweenSums(m_faults, m_slot))
                m_state.RequestStop();
            m_sum2 = m_series(m_sum2);
            if (WrongResultAt(m_faults, m_slot) == 1)
                m_sum2 = std::nextafter(m_sum2, std::numeric_limits<double>::infinity());
        }
        if (!(m_sum1 == m_sum2))  // also when they cannot be compared
            return stopped ? PassEnd::Finish : PassEnd::WrongResult;
        return stopped ? PassEnd::Finish : PassEnd::Next;
    }

private:
    int m_slot;
    Series m_series;
    RunState& m_state;
    const ModuleFaults* m_faults;
    double m_sum1 = 0.0;
    double m_sum2 = 0.0;
};

}  // namespace

std::uint32_t RunCalculatingPi(const ModuleContext& context)
{
    TwinSumModule module(1, AddLeibnizSeries, context);
    return RunModule(1, context, module);
}

std::uint32_t RunPrimeTest(const ModuleContext& context)
{
    TwinSumModule module(3, AddIntegerSeries, context);
    return RunModule(3, context, module);
}

}  // namespace stovix
