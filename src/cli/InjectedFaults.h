#pragma once

#include <functional>
#include <string>

namespace stovix {
struct ModuleFaults;
}  // namespace stovix

namespace stovix::cli {

// The faults the modules of a diagnose run see. The shipped program has none (null): only the
// test build of the command line, which the command-line tests run, links a definition that
// injects some.
const ModuleFaults* InjectedFaults();

// The clock a diagnose run measures its length on: empty (the monotonic clock) in the shipped
// program; the test build may make it run faster, so that a run of hours ends within seconds.
std::function<double()> InjectedRunClock();

// Where a diagnose run watches the kernel's reports of hardware errors: "/" in the shipped program.
// The test build may name a tree standing for it, and a second one read at every tick after the
// start, in which counters moved during the run (empty: the first one throughout).
struct HardwareRoots {
    std::string start = "/";
    std::string later;
};
HardwareRoots InjectedHardwareRoots();

}  // namespace stovix::cli
