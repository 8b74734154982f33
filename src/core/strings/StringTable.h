#pragma once

#include <span>
#include <string>

#include "core/strings/StringIds.h"

namespace stovix {

// One numbered text of the string table; `text` is UTF-8 and never null.
struct StringEntry {
    int id = 0;
    const char* text = "";
};

// The text of numbered string `id`; empty when there is no such entry.
std::string LoadString(int id);

// True when the table has an entry for `id`.
bool HasString(int id);

// Every entry of the table, sorted by ascending id.
std::span<const StringEntry> AllStrings();

}  // namespace stovix
