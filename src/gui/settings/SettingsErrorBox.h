#pragma once

#include "core/settings/SettingsReporter.h"

namespace stovix {

// Settings failures as message boxes with the error icon.
class SettingsErrorBox : public SettingsReporter {
public:
    void ShowError(const std::string& text) override;
};

}  // namespace stovix
