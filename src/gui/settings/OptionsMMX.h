#pragma once

#include "gui/settings/OptionsModulePage.h"

namespace stovix {

// The MMX module's page; locked on a processor without MMX.
class COptionsMMX : public COptionsModulePage {
public:
    explicit COptionsMMX(const OptionsContext& context, QWidget* parent = nullptr)
        : COptionsModulePage(kModuleRows[9], context, parent)
    {
    }
};

}  // namespace stovix
