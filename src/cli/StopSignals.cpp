/*
 * Routes the stop signals to one action for as long as a StopSignals object lives. A signal
 * handler gets no context of its own, so the action and its argument pass through two process-wide
 * atomics; one object at a time can therefore be in use.
 */
#include "cli/StopSignals.h"

#include <atomic>

namespace stovix::cli {
namespace {

std::atomic<StopSignals::Action> g_action{nullptr};
std::atomic<void*> g_context{nullptr};
// A signal handler may touch only lock-free atomics: a lock held by the interrupted thread would
// never be released.
static_assert(std::atomic<StopSignals::Action>::is_always_lock_free && std::atomic<void*>::is_always_lock_free);

extern "C" void OnStopSignal(int)
{
    if (const StopSignals::Action action = g_action.load())
        action(g_context.load());
}

}  // namespace

StopSignals::StopSignals(Action action, void* context)
{
    // The context goes in before the action, and both before the handlers, so a signal arriving
    // midway never runs the action with a missing context.
    g_context.store(context);
    g_action.store(action);
    struct sigaction handler {};
    handler.sa_handler = OnStopSignal;
    sigemptyset(&handler.sa_mask);
    // The system puts the default handling back as a signal is delivered, so a repeat of that same
    // signal is not caught.
    handler.sa_flags = SA_RESETHAND;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &handler, &m_old[i]);
}

StopSignals::~StopSignals()
{
    // The old handlers return first; only then are the pointers cleared, the action before its
    // context.
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &m_old[i], nullptr);
    g_action.store(nullptr);
    g_context.store(nullptr);
}

}  // namespace stovix::cli
