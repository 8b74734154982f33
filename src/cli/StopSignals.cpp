#include "cli/StopSignals.h"

#include <atomic>

namespace stovix::cli {
namespace {

std::atomic<StopSignals::Action> g_action{nullptr};
std::atomic<void*> g_context{nullptr};
static_assert(std::atomic<StopSignals::Action>::is_always_lock_free && std::atomic<void*>::is_always_lock_free);

extern "C" void OnStopSignal(int)
{
    if (const StopSignals::Action action = g_action.load())
        action(g_context.load());
}

}  // namespace

StopSignals::StopSignals(Action action, void* context)
{
    g_context.store(context);
    g_action.store(action);
    struct sigaction handler {};
    handler.sa_handler = OnStopSignal;
    sigemptyset(&handler.sa_mask);
    handler.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &handler, &m_oldInt);
    sigaction(SIGTERM, &handler, &m_oldTerm);
}

StopSignals::~StopSignals()
{
    sigaction(SIGINT, &m_oldInt, nullptr);
    sigaction(SIGTERM, &m_oldTerm, nullptr);
    g_action.store(nullptr);
    g_context.store(nullptr);
}

}  // namespace stovix::cli
