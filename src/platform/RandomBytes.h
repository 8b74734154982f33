#pragma once

#include <cstddef>
#include <cstdint>

namespace stovix {

// Fills `size` bytes at `bytes` from the kernel's random source (getrandom), for identities that
// must not repeat across processes or machines.
void FillRandomBytes(std::uint8_t* bytes, std::size_t size);

}  // namespace stovix
