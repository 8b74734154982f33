/*
 * Bundles the settings, processor information and run state into the context the option pages work
 * on.
 */
#include "gui/settings/OptionsContext.h"

#include "core/cpu/ProcessorInfo.h"
#include "core/diagnostic/RunState.h"
#include "core/settings/AppSettings.h"

namespace stovix {

OptionsContext OptionsContext::Process()
{
    return {TheAppSettings(), TheProcessorInfo(), TheRunState()};
}

}  // namespace stovix
