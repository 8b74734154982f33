/*
 * Copies memory through MMX registers in fixed steps, one offset advancing both pointers. There is
 * no tail handling: Copy8 with 12 bytes would still run a step at offset 8 and touch bytes 8 to
 * 15. Zero bytes copies nothing.
 */
#include "platform/Mmx.h"

namespace stovix::mmx {

void Copy8(void* target, const void* source, std::size_t bytes)
{
    auto* to = static_cast<unsigned char*>(target);
    const auto* from = static_cast<const unsigned char*>(source);
    for (std::size_t offset = 0; offset < bytes; offset += 8) {
        asm volatile(
            "movq (%1), %%mm0\n\t"
            "movq %%mm0, (%0)"
            :
            : "r"(to + offset), "r"(from + offset)
            : "mm0", "memory");
    }
}

void Copy16(void* target, const void* source, std::size_t bytes)
{
    auto* to = static_cast<unsigned char*>(target);
    const auto* from = static_cast<const unsigned char*>(source);
    for (std::size_t offset = 0; offset < bytes; offset += 16) {
        // Both loads precede the stores, so each step reads its 16 bytes whole even if the ranges
        // overlap.
        asm volatile(
            "movq (%1), %%mm0\n\t"
            "movq 8(%1), %%mm1\n\t"
            "movq %%mm0, (%0)\n\t"
            "movq %%mm1, 8(%0)"
            :
            : "r"(to + offset), "r"(from + offset)
            : "mm0", "mm1", "memory");
    }
}

}  // namespace stovix::mmx
