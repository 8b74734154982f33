#pragma once

#include <cstddef>
#include <cstdint>

namespace stovix::mmx {

// MMX work written in inline assembly, so the instructions are exactly the ones named here. MMX
// registers alias the x87 stack: call ClearState() (EMMS) before anything that may use the x87
// unit. The compiler itself never emits x87 code for double arithmetic on x86-64.

// EMMS.
inline void ClearState()
{
    asm volatile("emms" ::: "memory");
}

// Copies `bytes` (a multiple of 8) from `source` to `target` in steps of 8 bytes: one movq load
// into mm0 and one movq store from it per step. Leaves the MMX state in use.
void Copy8(void* target, const void* source, std::size_t bytes);

// Copies `bytes` (a multiple of 16) in steps of 16 bytes: two movq loads into mm0 and mm1, then
// two movq stores. Leaves the MMX state in use.
void Copy16(void* target, const void* source, std::size_t bytes);

// The packed arithmetic of the MMX module, on four 16-bit words per operand:
// r := x + y + i (paddw, wrapping); r := high 16 bits of the signed products r * i (pmulhw);
// r := r - i (psubw, wrapping). The result is stored from the register into both r1 and r2.
// Leaves the MMX state in use.
inline void Arithmetic(std::uint64_t x, std::uint64_t y, std::uint64_t i, std::uint64_t& r1, std::uint64_t& r2)
{
    asm volatile(
        "movq %2, %%mm0\n\t"
        "paddw %3, %%mm0\n\t"
        "paddw %4, %%mm0\n\t"
        "pmulhw %4, %%mm0\n\t"
        "psubw %4, %%mm0\n\t"
        "movq %%mm0, %0\n\t"
        "movq %%mm0, %1"
        : "=m"(r1), "=m"(r2)
        : "m"(x), "m"(y), "m"(i)
        : "mm0");
}

// pcmpeqw of r1 and r2: true when both of the two low words differ (the low 32 bits of the
// comparison mask are zero). Leaves the MMX state in use.
inline bool LowWordsDiffer(const std::uint64_t& r1, const std::uint64_t& r2)
{
    std::uint32_t low = 0;
    asm volatile(
        "movq %1, %%mm0\n\t"
        "pcmpeqw %2, %%mm0\n\t"
        "movd %%mm0, %0"
        : "=r"(low)
        : "m"(r1), "m"(r2)
        : "mm0");
    return low == 0;
}

}  // namespace stovix::mmx
