#pragma once

#include "gui/settings/OptionsModulePage.h"

namespace stovix {

// The 3DNow! slot's page: this program has no 3DNow! test, so the page only shows its controls.
class COptions3DNow : public COptionsModulePage {
public:
    explicit COptions3DNow(const OptionsContext& context, QWidget* parent = nullptr)
        : COptionsModulePage(kModuleRows[11], context, parent)
    {
    }
};

}  // namespace stovix
