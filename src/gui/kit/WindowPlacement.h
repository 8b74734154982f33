#pragma once

#include <optional>
#include <string>

namespace stovix {

// Where a window stands, as kept in the profile: six decimal integers "%d,%d,%d,%d,%d,%d" —
// left, top, right and bottom of its normal rectangle in screen coordinates (right and bottom
// just outside it), the show command and the placement flags.
struct WindowPlacement {
    static constexpr int kShowNormal = 1;
    static constexpr int kShowMinimized = 2;
    static constexpr int kShowMaximized = 3;

    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int showCommand = kShowNormal;
    int flags = 0;

    // Reads the six numbers as "%d,%d,%d,%d,%d,%d" does: blanks before a number are skipped, the
    // commas must follow the digits directly, and whatever comes after the sixth number is
    // ignored. Nothing when any of the six is missing or does not fit an int.
    static std::optional<WindowPlacement> Parse(const std::string& text);
    std::string Format() const;

    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

}  // namespace stovix
