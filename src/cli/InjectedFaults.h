#pragma once

#include <functional>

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

}  // namespace stovix::cli
