#include "core/diagnostic/ModuleContext.h"
#include "core/diagnostic/ModuleFaults.h"
#include "core/diagnostic/ModuleRoutines.h"
#include "core/diagnostic/ModuleWorker.h"
#include "core/diagnostic/RunState.h"
#include "platform/CRand.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace stovix {
namespace {

constexpr int kSlot = 7;
constexpr std::size_t kBufferBytes = 10485760;
constexpr int kRandomSweeps = 100;

// Keeps two 10 MiB buffers in lock-step under random byte updates, then under a counting pattern,
// and requires them to stay identical. Stop is read after every byte, so a stop ends the sweeps
// within one byte's work; the rest of the pass is then skipped and gives no verdict.
class MemoryModule : public ModuleWork {
public:
    explicit MemoryModule(const ModuleContext& context) : m_state(context.state), m_faults(context.faults) {}

    PassEnd Pass() override
    {
        const InjectedRaise raise = RaiseAt(m_faults, kSlot);
        const int wrongAt = WrongResultAt(m_faults, kSlot);
        const int sweeps = MemorySweeps(m_faults, kRandomSweeps);

        if (raise == InjectedRaise::Exception)
            throw std::bad_alloc();  // as when a buffer cannot be allocated
        // The initial contents do not matter, only the agreement; zeroing keeps them defined.
        m_a.reset(new std::uint8_t[kBufferBytes]());
        m_b.reset(new std::uint8_t[kBufferBytes]());
        if (raise == InjectedRaise::ProcessorFault)
            RaiseProcessorFault();

        std::uint8_t* const a = m_a.get();
        std::uint8_t* const b = m_b.get();
        bool stopSeen = false;

        for (int sweep = 0; sweep < sweeps && !stopSeen; ++sweep) {
            CRand random;
            for (std::size_t j = 0; j < kBufferBytes; ++j) {
                const int v = random.Next() * 1000 % 255;
                a[j] = static_cast<std::uint8_t>(a[j] + v);
                b[j] = a[j];
                if (m_state.StopRequested()) {
                    stopSeen = true;
                    break;
                }
            }
            random.Store();
        }
        if (!stopSeen) {
            if (wrongAt == 1)
                b[kBufferBytes / 2] ^= 0x01;
            if (std::memcmp(a, b, kBufferBytes) != 0)
                return PassEnd::WrongResult;
        }

        for (std::size_t i = 0; i < kBufferBytes && !stopSeen; ++i) {
            b[i] = static_cast<std::uint8_t>(i % 256);
            a[i] = static_cast<std::uint8_t>(i % 256);
            if (m_state.StopRequested())
                stopSeen = true;
        }
        if (!stopSeen) {
            if (wrongAt == 2)
                b[kBufferBytes - 1] ^= 0x80;
            if (std::memcmp(a, b, kBufferBytes) != 0)
                return PassEnd::WrongResult;
        }

        Release();
        return PassEnd::Next;
    }

    void Release() override
    {
        m_a.reset();
        m_b.reset();
    }

private:
    RunState& m_state;
    const ModuleFaults* m_faults;
    std::unique_ptr<std::uint8_t[]> m_a;
    std::unique_ptr<std::uint8_t[]> m_b;
};

}  // namespace

std::uint32_t RunMemory(const ModuleContext& context)
{
    MemoryModule module(context);
    return RunModule(kSlot, context, module);
}

}  // namespace stovix
