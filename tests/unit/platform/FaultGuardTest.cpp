/*
 * Executes instructions that raise real processor faults and checks that RunGuarded reports them
 * as a result instead of ending the process. The fault functions are passed in as the guarded
 * work, mostly through the parameterized test, which also compares MXCSR before and after. Further
 * tests cover nesting, C++ exceptions and a fault with no guard around it.
 */
#include "platform/FaultGuard.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <stdexcept>

namespace stovix {
namespace {

void IllegalInstruction()
{
    asm volatile("ud2");
}

// In assembly, as the other faults: a null read in C++ is undefined, and the undefined-behaviour
// sanitizer would stop it before the processor faults.
void NullRead()
{
    int value = 0;
    const int* const address = nullptr;
    asm volatile("movl (%1), %0" : "=r"(value) : "r"(address));
    (void)value;
}

void SseDivideByZeroUnmasked()
{
    std::uint32_t mxcsr = 0;
    asm volatile("stmxcsr %0" : "=m"(mxcsr));
    mxcsr &= ~(1u << 9);  // unmask divide-by-zero
    // Nothing here puts the register back, so the before and after comparison in the parameterized
    // test depends on the guard restoring it.
    asm volatile("ldmxcsr %0" : : "m"(mxcsr));
    float one = 1.0f, zero = 0.0f;
    asm volatile("divss %1, %0" : "+x"(one) : "x"(zero));
}

void Privileged()
{
    // User code may not execute hlt. Linux reports the resulting protection fault as SIGSEGV, the
    // same signal as for the null read.
    asm volatile("hlt");
}

struct FaultCase {
    const char* name;
    void (*work)();
    int signal;
};

class FaultGuardTest : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultGuardTest, TurnsTheFaultIntoAResultAndRestoresMxcsr)
{
    std::uint32_t before = 0, after = 0;
    asm volatile("stmxcsr %0" : "=m"(before));
    const FaultResult result = RunGuarded(GetParam().work);
    asm volatile("stmxcsr %0" : "=m"(after));
    EXPECT_TRUE(result.faulted);
    EXPECT_EQ(result.signal, GetParam().signal);
    EXPECT_EQ(after, before);
    // The guard is reusable after a fault.
    EXPECT_FALSE(RunGuarded([] {}).faulted);
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultGuardTest,
                         testing::Values(FaultCase{"ud2", IllegalInstruction, SIGILL},
                                         FaultCase{"null", NullRead, SIGSEGV},
                                         FaultCase{"divss", SseDivideByZeroUnmasked, SIGFPE},
                                         FaultCase{"hlt", Privileged, SIGSEGV}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FaultGuard, NestedGuardsReportToTheInnermost)
{
    bool innerFaulted = false;
    // The inner guard uses up the fault and its caller returns normally, so the outer guard sees
    // work that simply finished.
    const FaultResult outer = RunGuarded([&] { innerFaulted = RunGuarded(IllegalInstruction).faulted; });
    EXPECT_TRUE(innerFaulted);
    EXPECT_FALSE(outer.faulted);
}

TEST(FaultGuard, CppExceptionsPassThrough)
{
    EXPECT_THROW(RunGuarded([] { throw std::out_of_range("x"); }), std::out_of_range);
    EXPECT_TRUE(RunGuarded(IllegalInstruction).faulted);
}

TEST(FaultGuardDeathTest, FaultOutsideAGuardStillEndsTheProcess)
{
    RunGuarded([] {});  // handlers installed
    // The death test runs the statement in a child process, so the test program itself survives
    // the signal.
    EXPECT_DEATH(IllegalInstruction(), "");
}

}  // namespace
}  // namespace stovix
