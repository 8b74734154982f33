#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace stovix {

// The identity of a diagnostic run: a UUID in its 36-character text form, lower case, e.g.
// "0f8fad5b-d9cb-469f-a165-70867728950e". It goes with everything the run leaves (results,
// metrics, samples, the certificate's log line), so that a file can be told from an earlier run's.

// A fresh random id (UUID version 4).
std::string NewRunId();

// The version 4 UUID text of 16 random bytes: the version and variant bits are set in them.
std::string UuidV4Text(std::array<std::uint8_t, 16> bytes);

// `text` as a run id when it is a UUID (8-4-4-4-12 hex digits, either case, any version), in lower
// case; nothing otherwise.
std::optional<std::string> RunIdFrom(std::string_view text);

}  // namespace stovix
