#pragma once

#include "gui/diagnostic/ModuleRows.h"
#include "gui/settings/OptionsPage.h"

#include <array>

class QCheckBox;
class QSlider;

namespace stovix {

struct ModuleSettings;

// The page of one module slot: "&Enabled", the thread priority of the module's worker and the
// four processor boxes. Every module page is this class with its own row; a full page edits the
// slot's settings in custom mode outside a run, an inactive page never touches them.
class COptionsModulePage : public COptionsPage {
    Q_OBJECT
public:
    COptionsModulePage(const ModuleRow& row, const OptionsContext& context, QWidget* parent = nullptr);

    const ModuleRow& Row() const { return m_row; }

    // Full pages: the controls from the slot's settings, then the locks of the mode, of a run
    // and, on the MMX page, of a processor without MMX.
    void SyncControls() override;

private:
    ModuleSettings& Module() const;
    bool LockedOut() const;  // MMX page on a processor without MMX

    void OnEnabled(bool checked);
    void OnProcessor(int box, bool checked);
    void OnPriorityReleased();

    void EnableByProcessorCount();
    void DisableControls();  // the slider and the processor boxes
    void LockOut();

    const ModuleRow& m_row;
    QCheckBox* m_enabled;
    QSlider* m_priority;
    std::array<QCheckBox*, 4> m_processors{};
};

}  // namespace stovix
