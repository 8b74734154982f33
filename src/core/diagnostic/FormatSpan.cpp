/*
 * Rounds the span to whole seconds before splitting it, so 59.6 seconds carries over into
 * "00:01:00".
 */
#include "core/diagnostic/FormatSpan.h"

#include <cmath>
#include <cstdio>

namespace stovix {

std::string FormatSpan(const OleDateTime& span)
{
    if (!span.IsValid())
        return {};
    const double days = span.Value();
    // The sign is dropped here and printed only if seconds remain: -0.2 seconds gives "00:00:00"
    // without a '-'.
    const long long seconds = std::llround(std::fabs(days) * 86400.0);
    char text[48];
    std::snprintf(text, sizeof text, "%s%02lld:%02lld:%02lld", days < 0 && seconds != 0 ? "-" : "", seconds / 3600,
                  seconds / 60 % 60, seconds % 60);
    return text;
}

}  // namespace stovix
