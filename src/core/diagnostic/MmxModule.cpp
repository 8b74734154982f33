#include "core/diagnostic/ModuleContext.h"
#include "core/diagnostic/ModuleFaults.h"
#include "core/diagnostic/ModuleRoutines.h"
#include "core/diagnostic/ModuleWorker.h"
#include "core/diagnostic/RunState.h"
#include "platform/CRand.h"
#include "platform/Mmx.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace stovix {
namespace {

constexpr int kSlot = 9;
constexpr std::size_t kBufferBytes = 524288;
constexpr std::uint32_t kIterations = 1000000;

struct AlignedFree {
    void operator()(std::uint8_t* p) const { ::operator delete[](p, std::align_val_t{16}); }
};
using AlignedBuffer = std::unique_ptr<std::uint8_t[], AlignedFree>;

AlignedBuffer AllocateAligned()
{
    void* storage = ::operator new[](kBufferBytes, std::align_val_t{16});
    return AlignedBuffer(static_cast<std::uint8_t*>(storage));
}

bool SameWords(const std::uint8_t* a, const std::uint8_t* b)
{
    // 131,072 32-bit words.
    for (std::size_t offset = 0; offset < kBufferBytes; offset += 4) {
        std::uint32_t x, y;
        std::memcpy(&x, a + offset, 4);
        std::memcpy(&y, b + offset, 4);
        if (x != y)
            return false;
    }
    return true;
}

// Four random words, each the low 16 bits of (value + 1), drawn in word order 0 to 3.
std::uint64_t RandomWords(CRand& random)
{
    std::uint64_t words = 0;
    for (int w = 0; w < 4; ++w)
        words |= std::uint64_t{static_cast<std::uint16_t>(random.Next() + 1)} << (16 * w);
    return words;
}

// Moves a bit pattern between two aligned buffers through MMX registers and checks the copies,
// then runs packed 16-bit MMX arithmetic whose result is stored twice and compared. The MMX state
// is cleared before anything that may use the x87 unit.
class MmxModule : public ModuleWork {
public:
    explicit MmxModule(const ModuleContext& context) : m_state(context.state), m_faults(context.faults) {}

    PassEnd Pass() override
    {
        const PassEnd end = MovesAndArithmetic();
        mmx::ClearState();  // whatever the pass ended with, the x87 unit is usable again
        return end;
    }

    void Release() override
    {
        mmx::ClearState();
        m_a.reset();
        m_b.reset();
    }

private:
    PassEnd MovesAndArithmetic()
    {
        const int wrongAt = WrongResultAt(m_faults, kSlot);

        mmx::ClearState();
        m_a = AllocateAligned();
        m_b = AllocateAligned();

        std::memset(m_a.get(), 0x55, kBufferBytes);
        std::memset(m_b.get(), 0xAA, kBufferBytes);
        mmx::Copy8(m_a.get(), m_b.get(), kBufferBytes);
        if (wrongAt == 1)
            m_a[kBufferBytes - 1] ^= 0x01;
        if (!SameWords(m_a.get(), m_b.get()))
            return PassEnd::WrongResult;

        std::memset(m_a.get(), 0x55, kBufferBytes);
        std::memset(m_b.get(), 0xAA, kBufferBytes);
        mmx::ClearState();
        mmx::Copy16(m_a.get(), m_b.get(), kBufferBytes);
        if (wrongAt == 2)
            m_a[0] ^= 0x01;
        if (!SameWords(m_a.get(), m_b.get()))
            return PassEnd::WrongResult;

        mmx::ClearState();
        m_a.reset();
        m_b.reset();

        bool ran = false;
        CRand random;
        for (std::uint32_t i = 0; i < kIterations; ++i) {
            if (m_state.StopRequested())
                break;
            ran = true;
            const std::uint64_t x = RandomWords(random);
            const std::uint64_t y = RandomWords(random);
            mmx::Arithmetic(x, y, std::uint64_t{i}, m_r1, m_r2);
        }
        random.Store();

        if (ran) {
            if (wrongAt == 3)
                m_r2 ^= 0x0001'0001;
            if (wrongAt == 4)
                m_r2 ^= 0x0001;
            if (mmx::LowWordsDiffer(m_r1, m_r2))
                return PassEnd::WrongResult;
        }
        mmx::ClearState();
        return m_state.StopRequested() ? PassEnd::Finish : PassEnd::Next;
    }

    RunState& m_state;
    const ModuleFaults* m_faults;
    AlignedBuffer m_a;
    AlignedBuffer m_b;
    // The two stored copies of the arithmetic's result; they carry over from pass to pass.
    alignas(8) std::uint64_t m_r1 = 0;
    alignas(8) std::uint64_t m_r2 = 0;
};

}  // namespace

std::uint32_t RunMMX(const ModuleContext& context)
{
    MmxModule module(context);
    return RunModule(kSlot, context, module);
}

}  // namespace stovix
