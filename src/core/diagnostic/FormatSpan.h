#pragma once

#include "platform/OleDateTime.h"

#include <string>

namespace stovix {

// A span held in a date-time value (days) as "HH:MM:SS", rounded to the nearest second. The hours
// count on past 24 ("25:00:00" after 25 hours): a span is not a time of day. A negative span
// carries a leading '-'; an invalid value gives an empty text.
std::string FormatSpan(const OleDateTime& span);

}  // namespace stovix
