#pragma once

#include "gui/settings/OptionsModulePage.h"

namespace stovix {

// The Peripherals slot's page: this program has no Peripherals test, so the page only shows its controls.
class COptionsPeripherals : public COptionsModulePage {
public:
    explicit COptionsPeripherals(const OptionsContext& context, QWidget* parent = nullptr)
        : COptionsModulePage(kModuleRows[8], context, parent)
    {
    }
};

}  // namespace stovix
