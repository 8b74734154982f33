/*
 * Binds the shared module page to the row at index 7; all behaviour comes from the base class.
 */
#pragma once

#include "gui/settings/OptionsModulePage.h"

namespace stovix {

// The Memory module's page.
class COptionsMemory : public COptionsModulePage {
public:
    explicit COptionsMemory(const OptionsContext& context, QWidget* parent = nullptr)
        : COptionsModulePage(kModuleRows[7], context, parent)
    {
    }
};

}  // namespace stovix
