#pragma once

#include "core/benchmark/BenchKernels.h"

#include <cpuid.h>
#include <cstddef>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace stovix::test {

// Whether this processor (or the one an emulator plays) executes 3DNow! instructions.
inline bool Has3DNow()
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(0x80000000u, &eax, &ebx, &ecx, &edx) || eax < 0x80000001u)
        return false;
    __get_cpuid(0x80000001u, &eax, &ebx, &ecx, &edx);
    return (edx & (1u << 31)) != 0;
}

inline bool CanRun(const BenchKernel& kernel)
{
    return kernel.set != BenchSet::ThreeDNow || Has3DNow();
}

// A stopwatch that reports a fixed time and writes what happens to it into a shared journal.
class FakeClock : public KernelClock {
public:
    FakeClock(long double elapsed, std::vector<std::string>* journal) : m_elapsed(elapsed), m_journal(journal)
    {
        Note("made");
    }
    void Start() override { Note("start"); }
    void Stop() override { Note("stop"); }
    long double ElapsedMicroseconds() const override { return m_elapsed; }

private:
    void Note(const char* what)
    {
        if (m_journal)
            m_journal->push_back(what);
    }
    long double m_elapsed;
    std::vector<std::string>* m_journal;
};

inline KernelEnvironment FakeEnvironment(long double elapsed, std::vector<std::string>* journal = nullptr)
{
    KernelEnvironment environment;
    environment.makeClock = [elapsed, journal] { return std::make_unique<FakeClock>(elapsed, journal); };
    return environment;
}

// A generator that plays back the first values of the C runtime's sequence: 41, 18467, 6334,
// 26500, 19169, 15724, then again from the start.
inline std::size_t g_fixedRandIndex = 0;
inline int FixedRand()
{
    static constexpr int kValues[] = {41, 18467, 6334, 26500, 19169, 15724};
    return kValues[g_fixedRandIndex++ % std::size(kValues)];
}

inline const BenchKernel& Kernel(const char* name)
{
    const BenchKernel* kernel = FindBenchKernel(name);
    if (!kernel)
        throw std::invalid_argument(name);
    return *kernel;
}

}  // namespace stovix::test
