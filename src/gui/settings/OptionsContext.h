#pragma once

#include "gui/app/AppContext.h"

namespace stovix {

// The option pages work on the main window's context: the settings record they edit in place
// (every edit announced), the processor whose features and count decide what may be chosen, and
// the run state whose Running flag locks them.
using OptionsContext = AppContext;

}  // namespace stovix
