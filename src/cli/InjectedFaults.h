#pragma once

namespace stovix {
struct ModuleFaults;
}  // namespace stovix

namespace stovix::cli {

// The faults the modules of a diagnose run see. The shipped program has none (null): only the
// test build of the command line, which the command-line tests run, links a definition that
// injects some.
const ModuleFaults* InjectedFaults();

}  // namespace stovix::cli
