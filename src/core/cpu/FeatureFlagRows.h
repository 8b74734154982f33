#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace stovix {

// One row of the Feature flags list: the feature bit it shows and its label, which is the text
// followed by `dots` "." characters; `key` names the row for scripts.
struct FeatureFlagRow {
    int bit = 0;
    const char* text = "";
    int dots = 0;
    const char* key = "";
};

// The 26 rows in display order.
std::span<const FeatureFlagRow> FeatureFlagRows();

std::string FeatureFlagLabel(const FeatureFlagRow& row);

// "YES" or "NO".
const char* FeatureFlagValue(bool set);

// One verdict of the Feature flags dialog's "Code execution:" box: whether the feature word lets
// that code run. `id` is its value label's control id, `key` names it for scripts.
struct CodeExecutionRow {
    int id = 0;
    const char* caption = "";
    const char* key = "";
    bool (*holds)(std::uint32_t bits) = nullptr;
};

// The five verdicts in display order.
std::span<const CodeExecutionRow> CodeExecutionRows();

}  // namespace stovix
