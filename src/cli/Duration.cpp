/*
 * Converts between a typed testing time and seconds, in both directions. ParseDuration splits off
 * the last character as the unit, checks the rest strictly and scales it to seconds. DurationText
 * picks the largest unit that keeps the rounded value exact, and ParseDuration calls it to show
 * the limit in its error. Neither function keeps state.
 */
#include "cli/Duration.h"

#include "cli/Args.h"

#include <charconv>
#include <cmath>

namespace stovix::cli {

// Zero is accepted, so "0s" gives 0. "1.5h" splits into "1.5" and 'h' and gives 1.5 * 3600 = 5400.
double ParseDuration(const std::string& text, const std::string& option, double maxSeconds)
{
    // Stays zero for an empty text or an unknown unit, which the check below takes as the sign of
    // a missing unit.
    double perUnit = 0.0;
    switch (text.empty() ? '\0' : text.back()) {
    case 's': perUnit = 1.0; break;
    case 'm': perUnit = 60.0; break;
    case 'h': perUnit = 3600.0; break;
    case 'd': perUnit = 86'400.0; break;
    default: break;
    }
    const std::string number = text.substr(0, text.empty() ? 0 : text.size() - 1);
    double value = -1.0;
    // Digits with at most one point: no sign, exponent, "inf" or "nan".
    const bool digits = !number.empty() && number.find_first_not_of("0123456789.") == std::string::npos &&
                        number.find('.') == number.rfind('.') && number.front() != '.' && number.back() != '.';
    // from_chars alone would accept a minus sign or an exponent and stop quietly at the first
    // foreign character, hence the separate digits test and the comparison of end.
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    const double seconds = value * perUnit;
    if (perUnit == 0.0 || !digits || error != std::errc() || end != number.data() + number.size() ||
        seconds > maxSeconds)
        throw UsageError{"--" + option +
                         " takes a number and a unit: s, m, h or d (e.g. 90s, 10m, 1.5h, 3d), at most " +
                         DurationText(maxSeconds)};
    return seconds;
}

// 5400 gives "90m", 7200 gives "2h", 7260 gives "121m" and 172800 gives "2d". Hours and days are
// used just when nothing is left over, so the rounding up happens in the seconds and minutes
// steps.
std::string DurationText(double seconds)
{
    const double whole = std::ceil(seconds);
    if (whole < 120.0)
        return std::to_string(static_cast<long long>(whole)) + "s";
    const double minutes = std::ceil(whole / 60.0);
    if (minutes < 120.0 || std::fmod(minutes, 60.0) != 0.0)
        return std::to_string(static_cast<long long>(minutes)) + "m";
    const double hours = minutes / 60.0;
    if (hours < 48.0 || std::fmod(hours, 24.0) != 0.0)
        return std::to_string(static_cast<long long>(hours)) + "h";
    return std::to_string(static_cast<long long>(hours / 24.0)) + "d";
}

}  // namespace stovix::cli
