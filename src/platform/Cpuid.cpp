/*
 * Wraps processor instructions that C++ cannot express: CPUID itself, and two probes that alter
 * the flags register and look at what comes back. The functions share no state.
 */
#include "platform/Cpuid.h"

namespace stovix {

CpuidRegs ExecuteCpuid(std::uint32_t leaf, std::uint32_t subleaf)
{
    CpuidRegs regs;
    asm volatile("cpuid" : "=a"(regs.eax), "=b"(regs.ebx), "=c"(regs.ecx), "=d"(regs.edx) : "a"(leaf), "c"(subleaf));
    return regs;
}

bool FlagsBitToggles(int bit)
{
    // Bit 18 gives 0x40000. `bit` must lie in 0 to 63 for the shift to be defined.
    const std::uint64_t mask = std::uint64_t{1} << bit;
    std::uint64_t original = 0;
    std::uint64_t readBack = 0;
    // Only aligned stack accesses happen while the alignment-check flag may be set.
    asm volatile(
        "sub $128, %%rsp\n\t"  // step over the red zone
        "pushfq\n\t"
        "pop %0\n\t"
        "mov %0, %1\n\t"
        "xor %2, %1\n\t"
        "push %1\n\t"
        "popfq\n\t"
        "pushfq\n\t"
        "pop %1\n\t"
        "push %0\n\t"
        "popfq\n\t"
        "add $128, %%rsp"
        : "=&r"(original), "=&r"(readBack)
        : "r"(mask)
        : "cc", "memory");
    // The exclusive-or marks every flag that differs between the two reads; the mask keeps only
    // the requested one.
    return ((original ^ readBack) & mask) != 0;
}

std::uint8_t LowFlagsAfterByteDivision()
{
    std::uint64_t flags = 0;
    // The division leaves 2 in AL and 1 in AH, both overwritten when the flags are popped into
    // RAX.
    asm volatile(
        "sub $128, %%rsp\n\t"
        "pushfq\n\t"
        "andq $~0xff, (%%rsp)\n\t"
        "popfq\n\t"
        "mov $5, %%ax\n\t"
        "mov $2, %%cl\n\t"
        "divb %%cl\n\t"
        "pushfq\n\t"
        "pop %%rax\n\t"
        "add $128, %%rsp"
        : "=&a"(flags)
        :
        : "rcx", "cc", "memory");
    return static_cast<std::uint8_t>(flags & 0xff);
}

}  // namespace stovix
