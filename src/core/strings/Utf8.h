#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace stovix {

// The length of the well-formed UTF-8 sequence that starts `text` (1 to 4), or 0 when it does not
// start with one: a stray continuation byte, a truncated or overlong sequence, a surrogate, or a
// code point above U+10FFFF.
std::size_t Utf8SequenceLength(std::string_view text);

bool IsValidUtf8(std::string_view text);

void AppendUtf8(std::string& out, std::uint32_t codePoint);

}  // namespace stovix
