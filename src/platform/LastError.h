#pragma once

#include <cstdint>

namespace stovix {

// The calling thread's last error code, in the Windows numbering the rest of the program speaks.
inline constexpr std::uint32_t kErrorInvalidParameter = 87;

std::uint32_t GetLastError();
void SetLastError(std::uint32_t code);

}  // namespace stovix
