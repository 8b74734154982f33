// The test build of the command line (stovix-cli-test) takes its module faults from the
// environment, so the command-line tests can shorten the diagnostic's passes and make a check
// fail. The shipped stovix-cli links cli/NoInjectedFaults.cpp instead and reads no such variable.
//
// STOVIX_CLI_TEST_HOOKS is a comma-separated list: "short" shortens the Memory and Quick Sort
// passes to milliseconds; "wrong=SLOT" makes that slot's first known-answer check of every pass see
// a wrong value, so tests can see a module error end the run; "clock=FACTOR" makes the run's own
// clock count FACTOR seconds for every real second, so a run of hours ends within seconds (its
// timers and the wall clock keep real time); "hardware=ROOT" makes the run watch the kernel's
// reports of hardware errors in the tree ROOT instead of "/", and "hardware-later=ROOT" in the
// tree ROOT at every tick after the start: a change during the run, whenever the run reads.

#include "cli/InjectedFaults.h"
#include "core/diagnostic/DiagnosticController.h"
#include "core/diagnostic/ModuleFaults.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace stovix::cli {
namespace {

// The items of STOVIX_CLI_TEST_HOOKS, each handed to `take`.
template <typename Take>
void ForEachHook(Take take)
{
    const char* hooks = std::getenv("STOVIX_CLI_TEST_HOOKS");
    std::string_view rest(hooks ? hooks : "");
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        take(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
}

}  // namespace

const ModuleFaults* InjectedFaults()
{
    static ModuleFaults faults;
    if (!std::getenv("STOVIX_CLI_TEST_HOOKS"))
        return nullptr;
    ForEachHook([](std::string_view item) {
        if (item == "short") {
            faults.memorySweeps = 1;
            faults.quickSortElements = 2000;
        } else if (item.starts_with("wrong=")) {
            int slot = -1;
            std::from_chars(item.data() + 6, item.data() + item.size(), slot);
            if (slot >= 0 && slot < kModuleSlotCount)
                faults.wrongResultAt[static_cast<std::size_t>(slot)] = 1;
        }
    });
    return &faults;
}

std::function<double()> InjectedRunClock()
{
    double factor = 0.0;
    ForEachHook([&factor](std::string_view item) {
        if (item.starts_with("clock="))
            std::from_chars(item.data() + 6, item.data() + item.size(), factor);
    });
    if (!(factor > 0.0))
        return {};
    const double base = MonotonicSeconds();
    return [base, factor] { return base + (MonotonicSeconds() - base) * factor; };
}

HardwareRoots InjectedHardwareRoots()
{
    HardwareRoots roots;
    ForEachHook([&roots](std::string_view item) {
        if (item.starts_with("hardware="))
            roots.start = item.substr(9);
        else if (item.starts_with("hardware-later="))
            roots.later = item.substr(15);
    });
    return roots;
}

}  // namespace stovix::cli
