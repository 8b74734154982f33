#include "cli/InjectedFaults.h"

namespace stovix::cli {

const ModuleFaults* InjectedFaults()
{
    return nullptr;
}

}  // namespace stovix::cli
