#pragma once

#include <cstdint>
#include <string>

namespace stovix {

// A byte count as text: divided by 1024 while it is above 1000, shown with `decimals` digits
// after the point and the unit (" bytes", " KB", " MB", " GB", " TB"; nothing beyond).
std::string FormatByteSize(std::uint64_t value, int decimals);

}  // namespace stovix
