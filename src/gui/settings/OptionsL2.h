#pragma once

#include "gui/settings/OptionsModulePage.h"

namespace stovix {

// The L2 Cache slot's page: this program has no L2 Cache test, so the page only shows its controls.
class COptionsL2 : public COptionsModulePage {
public:
    explicit COptionsL2(const OptionsContext& context, QWidget* parent = nullptr)
        : COptionsModulePage(kModuleRows[6], context, parent)
    {
    }
};

}  // namespace stovix
