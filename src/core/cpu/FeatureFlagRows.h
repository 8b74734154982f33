#pragma once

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

}  // namespace stovix
