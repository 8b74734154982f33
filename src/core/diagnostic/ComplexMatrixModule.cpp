/*
 * A known-answer test built on sorting: the array holds the numbers 0 to 9,999, so the right
 * result is a[k] == k and no reference copy is needed. RunComplexMatrix keeps the module on its
 * stack and hands it to RunModule, which works through the ModuleWork interface. A pass makes up
 * to 20 sweeps over the six sorts and looks for a stop request before each sort.
 */
#include "core/diagnostic/CheckedIntArray.h"
#include "core/diagnostic/ModuleContext.h"
#include "core/diagnostic/ModuleFaults.h"
#include "core/diagnostic/ModuleRoutines.h"
#include "core/diagnostic/ModuleWorker.h"
#include "core/diagnostic/RunState.h"
#include "core/diagnostic/Sorts.h"

#include <array>
#include <memory>
#include <utility>

namespace stovix {
namespace {

constexpr int kSlot = 0;
constexpr std::int32_t kElements = 10000;
constexpr int kSweepsPerPass = 20;

using Sort = void (*)(CheckedIntArray&);
// The order matters to fault injection: a wrongAfter of 1 spoils the result of InsertionSort, 6
// that of IndirectSort.
constexpr std::array<Sort, 6> kSorts = {
    InsertionSort, HeapSort, ShellSort, MergeSort, [](CheckedIntArray& array) { MedianQuickSort(array); }, IndirectSort,
};

// Shuffles a permutation of 0..9,999 and sorts it back six ways; after each sort every element
// must be back in its place.
class ComplexMatrixModule : public ModuleWork {
public:
    explicit ComplexMatrixModule(const ModuleContext& context)
        : m_state(context.state), m_faults(context.faults), m_array(std::make_unique<CheckedIntArray>(kElements))
    {
        // Filled just once, since a sort that passes the check leaves the same numbers in place
        // for the next Permute.
        for (std::int32_t i = 0; i < kElements; ++i)
            (*m_array)[i] = i;
    }

    PassEnd Pass() override
    {
        CheckedIntArray& a = *m_array;
        const int wrongAfter = WrongResultAt(m_faults, kSlot);
        const InjectedRaise raise = RaiseAt(m_faults, kSlot);
        if (raise == InjectedRaise::Exception)
            a[a.Count()] = 0;  // an access past the end throws ArrayIndexOutOfBounds
        if (raise == InjectedRaise::ProcessorFault)
            RaiseProcessorFault();

        for (int sweep = 0; sweep < kSweepsPerPass; ++sweep) {
            // A stop seen before a sweep's first sort ends the pass with Next, one seen between
            // two sorts with Finish.
            if (m_state.StopRequested())
                return PassEnd::Next;
            for (std::size_t sort = 0; sort < kSorts.size(); ++sort) {
                if (sort > 0 && m_state.StopRequested())
                    return PassEnd::Finish;
                Permute(a);
                kSorts[sort](a);
                // Swapping after a correct sort leaves a[0] == 1, so the check below fails at k =
                // 0.
                if (wrongAfter == static_cast<int>(sort) + 1)
                    std::swap(a[0], a[1]);
                for (std::int32_t k = 0; k < a.Count(); ++k) {
                    if (a[k] != k)
                        return PassEnd::WrongResult;
                }
            }
        }
        return PassEnd::Next;
    }

    // Pass dereferences m_array, so it must not run after this.
    void Release() override { m_array.reset(); }

private:
    RunState& m_state;
    const ModuleFaults* m_faults;
    std::unique_ptr<CheckedIntArray> m_array;
};

}  // namespace

std::uint32_t RunComplexMatrix(const ModuleContext& context)
{
    ComplexMatrixModule module(context);
    return RunModule(kSlot, context, module);
}

}  // namespace stovix
