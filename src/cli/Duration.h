#pragma once

#include <string>

namespace stovix::cli {

// A testing time as an operator writes it: a decimal number and one unit, s, m, h or d ("90s",
// "10m", "1.5h", "3d"). Returns seconds; anything else, or more than `maxSeconds`, is a usage
// error naming `option`.
double ParseDuration(const std::string& text, const std::string& option, double maxSeconds);

// Seconds in that form, rounded up to whole seconds below two minutes ("45s", "90s") and to whole
// minutes from there ("3m"), so that the text read back is never shorter than `seconds`.
std::string DurationText(double seconds);

}  // namespace stovix::cli
