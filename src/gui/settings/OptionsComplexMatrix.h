#pragma once

#include "gui/settings/OptionsModulePage.h"

namespace stovix {

// The Complex Matrix module's page.
class COptionsComplexMatrix : public COptionsModulePage {
public:
    explicit COptionsComplexMatrix(const OptionsContext& context, QWidget* parent = nullptr)
        : COptionsModulePage(kModuleRows[0], context, parent)
    {
    }
};

}  // namespace stovix
