#pragma once

#include <string>

namespace stovix::cli {

// The start-up of a command that uses the settings: LoadSettingsForThisMachine (core), as the
// window's start-up makes it, with its messages on standard error after `prefix` (e.g.
// "stovix-cli bench"). A failure to read the settings also goes to the log; the fields not read
// keep their defaults. On a machine without a settings file the defaults are written first, as the
// window does when it closes, and a note says where; stored settings are never written back.
void LoadSettingsForThisMachine(const std::string& prefix);

}  // namespace stovix::cli
