#pragma once

#include "gui/settings/OptionsModulePage.h"

namespace stovix {

// The Quick Sort module's page.
class COptionsQSort : public COptionsModulePage {
public:
    explicit COptionsQSort(const OptionsContext& context, QWidget* parent = nullptr)
        : COptionsModulePage(kModuleRows[2], context, parent)
    {
    }
};

}  // namespace stovix
