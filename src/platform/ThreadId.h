#pragma once

#include <cstdint>

namespace stovix {

// The kernel's id of the calling thread (what the log shows in its thread column).
std::uint32_t CurrentThreadId();

}  // namespace stovix
