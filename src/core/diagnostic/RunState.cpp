/*
 * Hands every caller the same run state, built on first call.
 */
#include "core/diagnostic/RunState.h"

namespace stovix {

RunState& TheRunState()
{
    static RunState state;
    return state;
}

}  // namespace stovix
