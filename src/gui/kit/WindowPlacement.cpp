/*
 * Turns a window placement into its one-line profile text and back. Parse walks a single pointer
 * through the text, with ReadInt moving it past each number, and gives up at the first mismatch,
 * so a caller never gets a half-filled placement.
 */
#include "gui/kit/WindowPlacement.h"

#include <charconv>
#include <cstring>

namespace stovix {
namespace {

// One "%d" at `p`: leading white space, an optional sign, at least one digit.
bool ReadInt(const char*& p, const char* end, int& value)
{
    // strchr also finds the terminating zero of its search string, so a zero character in the text
    // has to be ruled out first.
    while (p != end && *p != '\0' && std::strchr(" \t\n\v\f\r", *p))
        ++p;
    // from_chars takes a minus but no plus, so the plus is skipped here; requiring a digit after
    // it refuses "+-5".
    if (p != end && *p == '+') {
        ++p;
        if (p == end || *p < '0' || *p > '9')
            return false;
    }
    // A number too large for int is reported as an error too, which makes Parse return nothing.
    const auto [next, error] = std::from_chars(p, end, value);
    if (error != std::errc())
        return false;
    p = next;
    return true;
}

}  // namespace

std::optional<WindowPlacement> WindowPlacement::Parse(const std::string& text)
{
    WindowPlacement placement;
    int* const fields[] = {&placement.left,   &placement.top,         &placement.right,
                           &placement.bottom, &placement.showCommand, &placement.flags};
    const char* p = text.data();
    const char* const end = p + text.size();
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        if (i > 0) {
            if (p == end || *p != ',')
                return std::nullopt;
            ++p;
        }
        if (!ReadInt(p, end, *fields[i]))
            return std::nullopt;
    }
    return placement;
}

std::string WindowPlacement::Format() const
{
    return std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(right) + "," +
           std::to_string(bottom) + "," + std::to_string(showCommand) + "," + std::to_string(flags);
}

}  // namespace stovix
