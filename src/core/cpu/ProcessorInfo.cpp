/*
 * Holds the process-wide record, constructed on the first call.
 */
#include "core/cpu/ProcessorInfo.h"

namespace stovix {

ProcessorInfo& TheProcessorInfo()
{
    static ProcessorInfo info;
    return info;
}

}  // namespace stovix
