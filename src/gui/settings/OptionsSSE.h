#pragma once

#include "gui/settings/OptionsModulePage.h"

namespace stovix {

// The SSE slot's page: this program has no SSE test, so the page only shows its controls.
class COptionsSSE : public COptionsModulePage {
public:
    explicit COptionsSSE(const OptionsContext& context, QWidget* parent = nullptr)
        : COptionsModulePage(kModuleRows[10], context, parent)
    {
    }
};

}  // namespace stovix
