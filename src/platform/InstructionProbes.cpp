/*
 * Runs chosen instructions on the calling thread and reports how each one ended. The RDTSC, ADDPS
 * and DIVPS probes go through RunGuarded, while the x87 probe runs unguarded and judges by the
 * register values that FNINIT leaves. A probe that changes a control register reads it first and
 * writes it back before returning.
 */
#include "platform/InstructionProbes.h"

#include <cstdint>

namespace stovix {
namespace {

std::uint32_t ReadMxcsr()
{
    std::uint32_t value = 0;
    asm volatile("stmxcsr %0" : "=m"(value));
    return value;
}

void WriteMxcsr(std::uint32_t value)
{
    asm volatile("ldmxcsr %0" : : "m"(value));
}

}  // namespace

bool RdtscExecutes()
{
    return !RunGuarded([] {
                std::uint32_t low = 0;
                std::uint32_t high = 0;
                asm volatile("rdtsc" : "=a"(low), "=d"(high));
            }).faulted;
}

bool AddpsExecutes()
{
    return !RunGuarded([] {
                asm volatile(
                    "xorps %%xmm0, %%xmm0\n\t"
                    "xorps %%xmm1, %%xmm1\n\t"
                    "addps %%xmm1, %%xmm0" ::
                        : "xmm0", "xmm1");
            }).faulted;
}

FaultResult UnmaskedSimdDivision()
{
    alignas(16) static const float kOnes[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const std::uint32_t saved = ReadMxcsr();
    // From the usual MXCSR value 0x1F80 this gives 0x1D80. With the mask still set, DIVPS would
    // quietly produce infinities.
    WriteMxcsr(saved & ~(std::uint32_t{1} << 9));  // zero-divide unmasked
    const FaultResult division = RunGuarded([] {
        asm volatile(
            "xorps %%xmm1, %%xmm1\n\t"
            "movups %0, %%xmm0\n\t"
            "divps %%xmm1, %%xmm0"
            :
            : "m"(kOnes)
            : "xmm0", "xmm1");
    });
    RunGuarded([saved] { WriteMxcsr(saved); });  // a fault here changes nothing of the result
    return division;
}

bool X87Present()
{
    std::uint16_t saved = 0;
    // Starts nonzero so that a zero low byte proves FNSTSW stored something; the "+m" operand
    // keeps this initial value alive.
    std::uint16_t status = 0x5a5a;
    std::uint16_t control = 0;
    asm volatile("fnstcw %0" : "=m"(saved));
    asm volatile("fninit\n\tfnstsw %0"
                 : "+m"(status)
                 :
                 : "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
    bool present = false;
    if ((status & 0xff) == 0) {
        asm volatile("fnstcw %0" : "=m"(control));
        // FNINIT sets the control word to 0x037F, and 0x037F & 0x103F is 0x003F.
        present = (control & 0x103f) == 0x003f;
    }
    // FNINIT also reset the caller's rounding and precision settings, so they are reloaded
    // whatever the outcome.
    asm volatile("fldcw %0" : : "m"(saved));
    return present;
}

}  // namespace stovix
