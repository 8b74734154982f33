/*
 * Supplies the defaults of the three injection points: no faults, an empty clock function and the
 * default hardware roots.
 */
#include "cli/InjectedFaults.h"

namespace stovix::cli {

const ModuleFaults* InjectedFaults()
{
    return nullptr;
}

std::function<double()> InjectedRunClock()
{
    return {};
}

HardwareRoots InjectedHardwareRoots()
{
    return {};
}

}  // namespace stovix::cli
