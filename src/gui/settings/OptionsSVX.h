#pragma once

#include "gui/settings/OptionsPage.h"

class QCheckBox;

namespace stovix {

class CLabel;

// The general page: which instruction sets the program uses on this processor, and the two
// options that act at the next start (logging window, visual effects).
class COptionsSVX : public COptionsPage {
    Q_OBJECT
public:
    explicit COptionsSVX(const OptionsContext& context, QWidget* parent = nullptr);

    // "3DNow! ", "MMX " and "SSE " for the sets the processor offers, in that order.
    static QString ActiveLibraries(const ProcessorInfo& cpu);

private:
    CLabel* AddField(int id, const QString& text, int x, int y, int width, int height);
};

}  // namespace stovix
