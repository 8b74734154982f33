#pragma once

#include "gui/settings/OptionsModulePage.h"

namespace stovix {

// The Calculating Pi module's page.
class COptionsPi : public COptionsModulePage {
public:
    explicit COptionsPi(const OptionsContext& context, QWidget* parent = nullptr)
        : COptionsModulePage(kModuleRows[1], context, parent)
    {
    }
};

}  // namespace stovix
