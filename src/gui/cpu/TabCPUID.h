#pragma once

#include "core/cpu/ProcessorInfo.h"

#include <QWidget>

namespace stovix {

class CLabel;

// The CPUID tab: what start-up learned about the first processor and the system, one value label
// per item; "Feature flags" opens the feature list of a detection of its own.
class CTabCPUID : public QWidget {
    Q_OBJECT
public:
    // Shows `info`, the processor record the main window hands to its pages.
    CTabCPUID(QWidget* parent, const ProcessorInfo& info);

    // The value label with the given control id (1008 to 1028 without 1010, the L3 row's 1030 to
    // 1032); null for other ids.
    CLabel* ValueLabel(int id) const;

private:
    void OnFeatureFlags();
};

}  // namespace stovix
