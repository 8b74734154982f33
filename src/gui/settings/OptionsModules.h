#pragma once

#include "gui/settings/OptionsPage.h"

#include <array>

class QButtonGroup;
class QLineEdit;
class QRadioButton;
class QSlider;

namespace stovix {

// The testing-mode page: smart, burn-in or custom module selection, the length of a run and the
// process priority class of a run. Creating it applies the preset of the stored mode and settles
// the testing time, so the record is complete before any run can start.
//
// A testing time of zero is refused where it would be entered: hours typed as 0 (or erased) are
// not taken, and when the box is left or Enter is pressed a box says so and the hours in effect
// come back; "Manual" with no hours yet says so, keeps the time chosen before and puts the focus
// in the box. A stored "Manual" of 0 hours starts as 6 hours.
class COptionsModules : public COptionsPage {
    Q_OBJECT
public:
    static constexpr const char* kNoHoursText = "Please enter a testing time of at least one hour.";

    explicit COptionsModules(const OptionsContext& context, QWidget* parent = nullptr);

    // Slider from PriorityClass; everything locked during a run; otherwise the controls the mode
    // allows, and in smart mode the smart preset once more.
    void SyncControls() override;

private:
    void OnSmart(bool selected);
    void OnBurnIn(bool selected);
    void ShowPresetPriorityClass();
    void OnCustom(bool selected);
    void OnFixedTime(int timeSet, bool selected);
    void OnManualTime(bool selected);
    void OnHoursChanged(const QString& text);
    // The box was left or Enter pressed in it: hours typed as 0 are refused.
    void OnHoursDone();
    void OnPriorityReleased();

    void EnableTimeControls(bool enable);
    void EnableModeButtons(bool enable);
    void EnableAll();  // the slider and the time controls

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRadioButton* m_smart;
    QRadioButton* m_burnIn;
    QRadioButton* m_custom;
    std::array<QRadioButton*, 4> m_times{};  // 3, 6, 12 hours, manual
    QLineEdit* m_hours;
    QSlider* m_priority;
    bool m_hoursTyped = false;  // since the box was last left
};

}  // namespace stovix
