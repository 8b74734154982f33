#pragma once

#include <string>

namespace stovix::cli {

// Fills the process's processor record and settings as the window's start-up does: the processor
// is detected (with its clock and the system texts), the defaults for it are applied and the user's stored
// settings are read over them. A failure to read them goes to standard error after `prefix`
// (e.g. "stovix-cli bench") and to the log; the fields not read keep their defaults. On a machine
// without a settings file the defaults are written first, as the window does when it closes, and
// a note says where; stored settings are never written back.
void LoadStoredSettings(const std::string& prefix);

}  // namespace stovix::cli
