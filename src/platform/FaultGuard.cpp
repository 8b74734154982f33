#include "platform/FaultGuard.h"

#include <array>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <signal.h>

namespace stovix {
namespace {

constexpr std::array<int, 4> kSignals = {SIGILL, SIGSEGV, SIGBUS, SIGFPE};

struct Frame {
    sigjmp_buf jump;
    Frame* outer = nullptr;
    volatile int signal = 0;
    volatile int code = 0;
};

thread_local Frame* t_frame = nullptr;

// The thread's alternate signal stack; switched off before its memory goes with the thread.
struct AltStack {
    static constexpr std::size_t kSize = 64 * 1024;
    // Left uninitialised: zeroing it touched 16 pages on every thread that ever took a guard.
    std::unique_ptr<char[]> memory;
    bool ready = false;
    ~AltStack()
    {
        if (!memory)
            return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
    }
};
thread_local AltStack t_altStack;

struct sigaction g_previous[NSIG];

void ClearAlignmentCheck()
{
    // The kernel enters the handler with EFLAGS.AC as it was at an alignment fault.
    asm volatile(
        "sub $128, %%rsp\n\t"  // step over the red zone
        "pushfq\n\t"
        "andq $~0x40000, (%%rsp)\n\t"
        "popfq\n\t"
        "add $128, %%rsp" ::
            : "cc", "memory");
}

void Handler(int signal, siginfo_t* info, void* context)
{
    ClearAlignmentCheck();
    Frame* frame = t_frame;
    if (!frame) {
        // Not ours: behave as if we had never been installed.
        const struct sigaction& previous = g_previous[signal];
        if (previous.sa_flags & SA_SIGINFO) {
            if (previous.sa_sigaction) {
                previous.sa_sigaction(signal, info, context);
                return;
            }
        } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
            previous.sa_handler(signal);
            return;
        }
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    frame->signal = signal;
    frame->code = info ? info->si_code : 0;
    siglongjmp(frame->jump, 1);
}

void InstallHandlers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (int signal : kSignals) {
            struct sigaction action {};
            action.sa_sigaction = Handler;
            action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
            sigemptyset(&action.sa_mask);
            sigaction(signal, &action, &g_previous[signal]);
        }
    });
}

void EnsureAltStack()
{
    if (t_altStack.ready)
        return;
    t_altStack.ready = true;
    // Keep an alternate stack the thread already has (a sanitizer runtime installs one per thread
    // and unmaps it when the thread ends: replacing it makes that unmap fail).
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) && current.ss_size >= 32 * 1024)
        return;
    t_altStack.memory.reset(new char[AltStack::kSize]);
    stack_t stack{};
    stack.ss_sp = t_altStack.memory.get();
    stack.ss_size = AltStack::kSize;
    sigaltstack(&stack, nullptr);
}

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

std::uint16_t ReadX87Control()
{
    std::uint16_t value = 0;
    asm volatile("fnstcw %0" : "=m"(value));
    return value;
}

void RestoreX87(std::uint16_t control)
{
    asm volatile("fnclex\n\tfldcw %0" : : "m"(control));
}

}  // namespace

FaultResult RunGuarded(const std::function<void()>& work)
{
    InstallHandlers();
    EnsureAltStack();

    const std::uint32_t mxcsr = ReadMxcsr();
    const std::uint16_t x87 = ReadX87Control();
    Frame frame;
    frame.outer = t_frame;

    if (sigsetjmp(frame.jump, 1) == 0) {
        t_frame = &frame;
        try {
            work();
        } catch (...) {
            t_frame = frame.outer;
            throw;
        }
        t_frame = frame.outer;
        return {};
    }
    // Arrived here from the handler; sigsetjmp(…, 1) restored the signal mask.
    t_frame = frame.outer;
    WriteMxcsr(mxcsr);
    RestoreX87(x87);
    return {true, frame.signal, frame.code};
}

}  // namespace stovix
