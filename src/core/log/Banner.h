#pragma once

#include <ctime>
#include <string>

namespace stovix {

// strftime for the codes %H %M %S %A %B %d %Y %% with English day and month names, whatever the
// user's locale. Other codes are copied as they stand.
std::string FormatEnglishTime(const char* format, const std::tm& time);

// "* Started at %H:%M:%S - %A, %B %d, %Y *"
std::string StartBanner(const std::tm& time);
// "* Ended at %H:%M:%S - %A, %B %d, %Y *\n" (the end banner ends with a line feed)
std::string EndBanner(const std::tm& time);

// The current local time.
std::tm LocalNow();

}  // namespace stovix
