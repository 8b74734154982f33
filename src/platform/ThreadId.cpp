/*
 * The kernel is asked once per thread; later calls reuse the answer.
 */
#include "platform/ThreadId.h"

#include <unistd.h>

namespace stovix {

std::uint32_t CurrentThreadId()
{
    thread_local const auto id = static_cast<std::uint32_t>(gettid());
    return id;
}

}  // namespace stovix
