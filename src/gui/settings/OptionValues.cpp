/*
 * Translates between what the option controls show and what the settings store, with free
 * functions that keep no state. A stored value is always given a valid slider position, while
 * positions and dialog text coming back yield nullopt when they are out of range or malformed.
 * Hours text yields 0 or the cap instead.
 */
#include "gui/settings/OptionValues.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace stovix::options {
namespace {

// Index plus one is the slider position, so the order follows the slider and not the numbers: 64
// comes after 32.
constexpr std::array<std::int32_t, 4> kClassesByPosition = {256, 128, 32, 64};
constexpr int kNormalPosition = 3;
constexpr int kLowestThreadPriority = -2;
constexpr int kThreadPositions = 5;
constexpr int kMaxProcessorBoxes = 4;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

}  // namespace

int PositionOfPriorityClass(std::int32_t priorityClass)
{
    const auto* found = std::find(kClassesByPosition.begin(), kClassesByPosition.end(), priorityClass);
    return found == kClassesByPosition.end() ? kNormalPosition
                                             : static_cast<int>(found - kClassesByPosition.begin()) + 1;
}

std::optional<std::int32_t> PriorityClassAt(int position)
{
    if (position < 1 || position > static_cast<int>(kClassesByPosition.size()))
        return std::nullopt;
    return kClassesByPosition[static_cast<std::size_t>(position - 1)];
}

int PositionOfThreadPriority(std::int32_t priority)
{
    // -2 gives 1 and 0 gives 3; a stored 15 gives 18, which is clamped to 5.
    return std::clamp(priority - kLowestThreadPriority + 1, 1, kThreadPositions);
}

std::optional<std::int32_t> ThreadPriorityAt(int position)
{
    if (position < 1 || position > kThreadPositions)
        return std::nullopt;
    return position - 1 + kLowestThreadPriority;
}

int UsableProcessorBoxes(int availableProcessors)
{
    return availableProcessors >= 1 && availableProcessors <= kMaxProcessorBoxes ? availableProcessors : 0;
}

std::int32_t HoursFromText(std::string_view text)
{
    const bool digitsOnly =
        !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digitsOnly)
        return 0;
    std::int32_t hours = 0;
    const auto error = std::from_chars(text.data(), text.data() + text.size(), hours).ec;
    // After the digit check overflow is the one error left, and from_chars then leaves hours at 0,
    // which would read as no hours.
    return error == std::errc::result_out_of_range ? kMaxManualHours : hours;
}

std::optional<std::int32_t> DialogInteger(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    // "+5" becomes "5", but "+-5" keeps its plus so that from_chars refuses it.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);  // from_chars takes a minus sign only
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing characters, as in "25x".
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace stovix::options
