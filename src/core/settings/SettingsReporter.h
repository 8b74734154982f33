#pragma once

#include <string>

namespace stovix {

// Shows the user a failure to load or save the settings. The window side implements it with a
// message box carrying the error icon; the same failure is logged by the settings themselves.
class SettingsReporter {
public:
    virtual ~SettingsReporter() = default;
    virtual void ShowError(const std::string& text) = 0;
};

}  // namespace stovix
