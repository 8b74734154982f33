#include "core/diagnostic/ModuleContext.h"
#include "core/diagnostic/ModuleFaults.h"
#include "core/diagnostic/ModuleRoutines.h"
#include "core/diagnostic/ModuleWorker.h"
#include "core/diagnostic/QArray.h"
#include "core/diagnostic/RunState.h"
#include "platform/CRand.h"

#include <cmath>
#include <ctime>
#include <limits>
#include <new>

namespace stovix {
namespace {

constexpr int kSlot = 2;
constexpr std::int32_t kElements = 262144;

// Fills two growing arrays with the same random doubles, sorts both descending and requires them
// to be identical element for element.
class QuickSortModule : public ModuleWork {
public:
    explicit QuickSortModule(const ModuleContext& context) : m_state(context.state), m_faults(context.faults) {}

    PassEnd Pass() override
    {
        const InjectedRaise raise = RaiseAt(m_faults, kSlot);
        if (raise == InjectedRaise::Exception)
            throw std::bad_alloc();  // as when an array cannot grow
        if (raise == InjectedRaise::ProcessorFault)
            RaiseProcessorFault();

        const std::int32_t elements = QuickSortElements(m_faults, kElements);
        for (std::int32_t i = 0; i < elements; ++i) {
            if (m_state.StopRequested())
                break;
            const double x = Rand() * 123.12345678;
            m_a.Add(x);
            m_b.Add(x);
        }

        // The result is not needed: fewer than two elements stay as they are.
        if (m_a.GetSize() > 1)
            m_a.QuickSort(false);
        if (m_b.GetSize() > 1)
            m_b.QuickSort(false);
        if (WrongResultAt(m_faults, kSlot) == 1 && m_b.GetSize() > 0) {
            double& last = m_b[m_b.GetSize() - 1];
            last = std::nextafter(last, -std::numeric_limits<double>::infinity());
        }

        for (std::int32_t k = 0; k < m_a.GetSize(); ++k) {
            if (m_state.StopRequested())
                break;
            if (!(m_a[k] == m_b[k]))  // also when they cannot be compared
                return PassEnd::WrongResult;
        }
        m_a.RemoveAll();
        m_b.RemoveAll();
        return PassEnd::Next;
    }

    void Release() override
    {
        m_a.RemoveAll();
        m_b.RemoveAll();
    }

private:
    RunState& m_state;
    const ModuleFaults* m_faults;
    CQArray m_a;
    CQArray m_b;
};

}  // namespace

std::uint32_t RunQuickSort(const ModuleContext& context)
{
    QuickSortModule module(context);
    SRand(static_cast<std::uint32_t>(std::time(nullptr)));
    return RunModule(kSlot, context, module);
}

}  // namespace stovix
