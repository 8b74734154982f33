#pragma once

#include "gui/settings/OptionsModulePage.h"

namespace stovix {

// The L1 Cache slot's page: this program has no L1 Cache test, so the page only shows its controls.
class COptionsL1 : public COptionsModulePage {
public:
    explicit COptionsL1(const OptionsContext& context, QWidget* parent = nullptr)
        : COptionsModulePage(kModuleRows[5], context, parent)
    {
    }
};

}  // namespace stovix
