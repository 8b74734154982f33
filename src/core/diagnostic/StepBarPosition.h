#pragma once

namespace stovix {

// The progress bar of a module slot: range 0..200, stepped by 10 once per pass.
inline constexpr int kBarMin = 0;
inline constexpr int kBarMax = 200;
inline constexpr int kBarStep = 10;

// The position after one step. Twenty steps from the bottom fill the bar; a step past the top
// starts it again from the bottom (200 -> 10).
constexpr int StepBarPosition(int pos)
{
    int next = pos + kBarStep;
    if (next > kBarMax)
        next = (next - kBarMin) % (kBarMax - kBarMin) + kBarMin;
    return next;
}

}  // namespace stovix
