#pragma once

#include "gui/settings/OptionsModulePage.h"

namespace stovix {

// The Chipset slot's page: this program has no Chipset test, so the page only shows its controls.
class COptionsChipset : public COptionsModulePage {
public:
    explicit COptionsChipset(const OptionsContext& context, QWidget* parent = nullptr)
        : COptionsModulePage(kModuleRows[4], context, parent)
    {
    }
};

}  // namespace stovix
