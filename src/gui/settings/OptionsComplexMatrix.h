#pragma once

#include "gui/settings/OptionsModulePage.h"

namespace stovix {

// The Complex Matrix module's page.
class COptionsComplexMatrix : public COptionsModulePage {
public:
    explicit COptionsComplexMatrix(const OptionsContext& context, QWidget* parent = nullptr)
        : COptionsModulePage(kModulePages[0], context, parent)
    {
    }
};

}  // namespace stovix
