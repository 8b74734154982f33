#pragma once

#include <filesystem>

namespace stovix::paths {

// The folder that stands for the root of drive C: the log file lives here.
// $STOVIX_DRIVE_C, else $XDG_STATE_HOME/stovix, else ~/.local/state/stovix.
// Created when missing (a failure is left to whoever writes there).
std::filesystem::path DriveCFolder();

// The folder of the settings store and the profile.
// $STOVIX_CONFIG_DIR, else $XDG_CONFIG_HOME/stovix, else ~/.config/stovix. Created when missing.
std::filesystem::path ConfigFolder();

// "C:\SVX.Log".
std::filesystem::path LogFilePath();

}  // namespace stovix::paths
