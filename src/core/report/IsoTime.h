#pragma once

#include "platform/OleDateTime.h"

#include <cstdint>
#include <optional>
#include <string>

namespace stovix {

// A moment as ISO 8601 local time with its offset from UTC, "2026-12-15T09:40:37+01:00", for
// scripts that read our JSON. Empty when the moment cannot be converted.
std::string IsoLocalTime(std::int64_t secondsSince1970);

// The same for a local date-time value as the diagnostic keeps them.
std::string IsoLocalTime(const OleDateTime& local);

// The moment a local date-time value names, in seconds since 1970 (the zone's rules decide
// daylight saving); nothing when it cannot be converted.
std::optional<std::int64_t> SecondsSince1970(const OleDateTime& local);

}  // namespace stovix
