/*
 * Raises a genuine processor fault through assembly that the compiler cannot optimise away.
 */
#include "core/diagnostic/ModuleFaults.h"

#include <cstdint>

namespace stovix {

void RaiseProcessorFault()
{
    const std::uintptr_t nowhere = 0;
    asm volatile("movl $0, (%0)" : : "r"(nowhere) : "memory");
}

}  // namespace stovix
