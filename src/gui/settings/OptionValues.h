#pragma once

#include "core/settings/AppSettings.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

// What the option pages' controls stand for: slider positions, processor boxes, time choices and
// the integers typed into edit boxes. Plain functions without widgets, so the rules are checked
// on their own.
namespace stovix::options {

// The process-priority slider: position 1 realtime (256), 2 high (128), 3 normal (32), 4 idle (64).
// A class the slider has no position for is shown at 3.
int PositionOfPriorityClass(std::int32_t priorityClass);
std::optional<std::int32_t> PriorityClassAt(int position);

inline constexpr int kRealtimePosition = 1;
inline constexpr int kHighPosition = 2;
inline constexpr std::int32_t kRealtimeClass = 256;
inline constexpr std::int32_t kHighClass = 128;

// A module's thread-priority slider: positions 1..5 are -2..2. Values beyond that range (the
// burn-in preset stores 15, time-critical) are shown at the nearer end.
int PositionOfThreadPriority(std::int32_t priority);
std::optional<std::int32_t> ThreadPriorityAt(int position);

// How many processor boxes of a module page may be used with `availableProcessors`: all of
// them up to four, none when the count is 0 or above four.
int UsableProcessorBoxes(int availableProcessors);

// The testing-time choices (core/settings/AppSettings.h).
using stovix::HoursOfTimeSet;
using stovix::kManualTimeSet;

// The hours box: digits read as a decimal number, capped at the most hours the setting holds, so
// a run is never shorter than asked; anything else is 0.
inline constexpr std::int32_t kMaxManualHours = std::numeric_limits<std::int32_t>::max();
std::int32_t HoursFromText(std::string_view text);

// An integer typed into a dialog edit box: blanks or tabs around an optionally signed decimal
// number that fits in 32 bits. Anything else is refused.
std::optional<std::int32_t> DialogInteger(std::string_view text);

// String id of the benchmark-precision text (core/settings/AppSettings.h).
using stovix::PrecisionStringId;

}  // namespace stovix::options
