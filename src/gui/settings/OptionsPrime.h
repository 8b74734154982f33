#pragma once

#include "gui/settings/OptionsModulePage.h"

namespace stovix {

// The Prime Test module's page.
class COptionsPrime : public COptionsModulePage {
public:
    explicit COptionsPrime(const OptionsContext& context, QWidget* parent = nullptr)
        : COptionsModulePage(kModuleRows[3], context, parent)
    {
    }
};

}  // namespace stovix
