/*
 * Lets the user choose the diagnostic mode, the testing time and the process priority, and writes
 * each choice into the settings at once. The constructor connects the controls, applies the preset
 * of the stored mode and then settles the testing time through the same handlers the buttons use.
 * SyncControls later brings the slider and the locks in line with the mode and a run in progress.
 * Hours are stored while they are typed, but complaints about them wait until the box is left or
 * Enter is pressed.
 */
#include "gui/settings/OptionsModules.h"

#include "core/settings/AppSettings.h"
#include "core/strings/StringIds.h"
#include "core/strings/StringTable.h"
#include "gui/kit/MessageBox.h"
#include "gui/settings/OptionValues.h"

#include <QButtonGroup>
#include <QFocusEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QTimer>

namespace stovix {
namespace {

// Index of "Manual" in m_times. The fixed times stand before it, and their TimeSet is their index
// plus one.
constexpr int kManualIndex = 3;

}  // namespace

COptionsModules::COptionsModules(const OptionsContext& context, QWidget* parent) : COptionsPage(context, parent)
{
    AddGroup(QStringLiteral("Diagnostic Mode"), 0, 0, 180, 52);
    m_smart = AddRadio(1109, QStringLiteral("&Smart detect (recommended)"), 10, 12, 160, 10);
    m_burnIn = AddRadio(1111, QStringLiteral("&Burn-in (generates maximum heat)"), 10, 25, 160, 10);
    m_custom = AddRadio(1110, QStringLiteral("&Custom"), 10, 38, 160, 10);
    // Radio buttons under one parent exclude each other by default. Separate groups let a mode and
    // a testing time be selected together.
    auto* modes = new QButtonGroup(this);
    for (QRadioButton* radio : {m_smart, m_burnIn, m_custom})
        modes->addButton(radio);

    AddGroup(QStringLiteral("Testing time"), 0, 58, 100, 76);
    m_times[0] = AddRadio(1207, QStringLiteral("3 Hours"), 10, 70, 60, 10);
    m_times[1] = AddRadio(1208, QStringLiteral("6 Hours"), 10, 84, 60, 10);
    m_times[2] = AddRadio(1209, QStringLiteral("12 Hours"), 10, 98, 60, 10);
    m_times[3] = AddRadio(1211, QStringLiteral("Manual"), 10, 113, 38, 10);
    m_hours = AddEdit(1212, 50, 111, 22, 13);
    AddText(QStringLiteral("Hours"), 75, 111, 22, 13);
    auto* times = new QButtonGroup(this);
    for (QRadioButton* radio : m_times)
        times->addButton(radio);
    // Digits only, as a number edit box takes them.
    m_hours->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_hours));

    AddGroup(QStringLiteral("Process priority"), 106, 58, 74, 76);
    m_priority = AddSlider(1113, Qt::Vertical, 1, 4, 114, 68, 18, 60);
    // Position 1 (realtime) at the top; the arrow keys move the way the handle looks.
    m_priority->setInvertedAppearance(true);
    m_priority->setInvertedControls(true);
    const char* classNames[] = {"Realtime!", "High", "Normal", "Idle"};
    for (int i = 0; i < 4; ++i)
        AddText(QString::fromLatin1(classNames[i]), 134, 69 + i * 16, 42, 10);

    // clicked reports user clicks and not setChecked, so the constructor can tick buttons below
    // without running these handlers and has to call the time handlers itself.
    connect(m_smart, &QRadioButton::clicked, this, &COptionsModules::OnSmart);
    connect(m_burnIn, &QRadioButton::clicked, this, &COptionsModules::OnBurnIn);
    connect(m_custom, &QRadioButton::clicked, this, &COptionsModules::OnCustom);
    for (int i = 0; i < kManualIndex; ++i)
        connect(m_times[static_cast<std::size_t>(i)], &QRadioButton::clicked, this,
                [this, i](bool selected) { OnFixedTime(i + 1, selected); });
    connect(m_times[kManualIndex], &QRadioButton::clicked, this, &COptionsModules::OnManualTime);
    connect(m_hours, &QLineEdit::textChanged, this, &COptionsModules::OnHoursChanged);
    // textEdited is emitted for the user's edits but not for setText, unlike textChanged. Text the
    // page puts in the box therefore never counts as typed.
    connect(m_hours, &QLineEdit::textEdited, this, [this] { m_hoursTyped = true; });
    connect(m_hours, &QLineEdit::returnPressed, this, &COptionsModules::OnHoursDone);
    m_hours->installEventFilter(this);
    OnSliderReleased(m_priority, [this] { OnPriorityReleased(); });

    AppSettings& settings = Settings();
    SetSliderPosition(m_priority, options::PositionOfPriorityClass(settings.PriorityClass));
    settings.ApplyModePreset(Cpu());
    const DiagnosticMode mode = settings.Mode();
    QRadioButton* const modeButtons[] = {m_smart, m_burnIn, m_custom};  // in the order of DiagnosticMode
    // The enum value is used as an index, so a change in the order of DiagnosticMode must be
    // followed in modeButtons.
    modeButtons[static_cast<int>(mode)]->setChecked(true);
    if (mode == DiagnosticMode::Custom) {
        EnableAll();
    } else {
        m_priority->setEnabled(false);
        EnableTimeControls(true);
    }

    // This already runs OnHoursChanged. No time button is ticked yet, so the testing time is left
    // for the switch below to settle.
    m_hours->setText(QString::number(settings.TimeManualHrs));

    // A stored 2 has no case of its own: it takes the default, as does any unknown value, and
    // TimeSet is then written as 2.
    switch (settings.TimeSet) {
    case 1:
        m_times[0]->setChecked(true);
        OnFixedTime(1, true);
        break;
    case 3:
        m_times[2]->setChecked(true);
        OnFixedTime(3, true);
        break;
    case options::kManualTimeSet:
        // Testing for hours first also keeps OnManualTime from opening its message box while the
        // page is being built.
        if (settings.TimeManualHrs > 0) {
            m_times[kManualIndex]->setChecked(true);
            OnManualTime(true);
            break;
        }
        [[fallthrough]];  // "Manual" of no hours is no testing time
    default:              // 0 at the first start
        m_times[1]->setChecked(true);
        OnFixedTime(2, true);
        break;
    }
}

void COptionsModules::SyncControls()
{
    AppSettings& settings = Settings();
    SetSliderPosition(m_priority, options::PositionOfPriorityClass(settings.PriorityClass));
    if (RunInProgress()) {
        // The run has read these settings already.
        EnableModeButtons(false);
        EnableTimeControls(false);
        m_priority->setEnabled(false);
        return;
    }
    EnableModeButtons(true);
    if (settings.Mode() != DiagnosticMode::Smart) {
        EnableAll();
        return;
    }
    // Applying the preset may change PriorityClass, so the slider is set from it a second time.
    settings.ApplyModePreset(Cpu());
    SetSliderPosition(m_priority, options::PositionOfPriorityClass(settings.PriorityClass));
    m_priority->setEnabled(false);
    // After a run the time controls were left locked; smart mode offers them as on selection.
    EnableTimeControls(true);
}

void COptionsModules::OnSmart(bool selected)
{
    if (!selected)
        return;
    // The mode has to be selected first, because ShowPresetPriorityClass reads the class the
    // preset has put in the settings.
    Settings().SelectMode(DiagnosticMode::Smart, Cpu());
    ShowPresetPriorityClass();
}

void COptionsModules::OnBurnIn(bool selected)
{
    if (!selected)
        return;
    Settings().SelectMode(DiagnosticMode::BurnIn, Cpu());
    ShowPresetPriorityClass();
}

void COptionsModules::ShowPresetPriorityClass()
{
    // The preset chose the class: the locked slider shows it at once, not at the next visit.
    SetSliderPosition(m_priority, options::PositionOfPriorityClass(Settings().PriorityClass));
    m_priority->setEnabled(false);
    EnableTimeControls(true);
}

void COptionsModules::OnCustom(bool selected)
{
    if (!selected)
        return;
    Settings().SelectMode(DiagnosticMode::Custom, Cpu());
    EnableAll();
}

void COptionsModules::OnFixedTime(int timeSet, bool selected)
{
    if (selected)
        Settings().TimeSet = timeSet;
    // The dereference needs a timeSet that has fixed hours; the callers pass 1, 2 or 3.
    Settings().SetTestingTime(*options::HoursOfTimeSet(timeSet));
}

void COptionsModules::OnManualTime(bool selected)
{
    if (Settings().TimeManualHrs <= 0) {
        // No hours yet: the time chosen before stays, and the box asks for them.
        ShowMessageBox(this, QString::fromLatin1(kNoHoursText));
        const std::optional<int> before = options::HoursOfTimeSet(Settings().TimeSet);
        // Clicking has already ticked "Manual", so the earlier button is ticked again: TimeSet 3
        // gives index 2, "12 Hours". When TimeSet has no fixed hours, index 1, "6 Hours", is used.
        // TimeSet itself is not changed here.
        m_times[static_cast<std::size_t>(before ? Settings().TimeSet - 1 : 1)]->setChecked(true);
        // After the button's own handling, which may still move the focus to it (arrow keys).
        QTimer::singleShot(0, m_hours, [hours = m_hours] {
            hours->setFocus(Qt::OtherFocusReason);
            hours->selectAll();
        });
        return;
    }
    if (selected)
        Settings().TimeSet = options::kManualTimeSet;
    Settings().SetTestingTime(Settings().TimeManualHrs);
}

bool COptionsModules::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_hours && event->type() == QEvent::FocusOut) {
        // Leaving for another window or a menu is no leaving of the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Tab or a click on another control still counts as leaving and has the hours checked.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            OnHoursDone();
    }
    return COptionsPage::eventFilter(watched, event);
}

void COptionsModules::OnHoursDone()
{
    // Without an edit since the last check there is nothing to refuse, so passing through a box
    // that shows 0 raises no message.
    if (!m_hoursTyped)
        return;
    // Cleared before the message box opens, so a focus change it causes finds nothing more to
    // report. It also keeps Enter followed by leaving the box from checking the same text twice.
    m_hoursTyped = false;
    if (options::HoursFromText(m_hours->text().toStdString()) > 0)
        return;
    ShowMessageBox(this, QString::fromLatin1(kNoHoursText));
    // Puts back the last hours that were accepted; typing 0 or erasing the text never overwrote
    // them.
    m_hours->setText(QString::number(Settings().TimeManualHrs));
}

void COptionsModules::OnHoursChanged(const QString& text)
{
    // Runs on each change of the text, so typing "12" stores 1 and then 12.
    const std::int32_t hours = options::HoursFromText(text.toStdString());
    if (hours <= 0)
        return;  // refused when the box is left
    Settings().TimeManualHrs = hours;
    // Hours beyond what the setting holds were capped: the box shows the hours in effect.
    const QString capped = QString::number(options::kMaxManualHours);
    // setText calls this method again; the comparison with capped ends that after one round.
    // Typing 9999999999 thus shows 2147483647.
    if (Settings().TimeManualHrs == options::kMaxManualHours && text != capped)
        m_hours->setText(capped);
    // Typed hours are the testing time only while "Manual" is chosen; otherwise the chosen fixed
    // time stands and the hours wait for "Manual".
    if (m_times[kManualIndex]->isChecked())
        Settings().SetTestingTime(Settings().TimeManualHrs);
}

void COptionsModules::OnPriorityReleased()
{
    const int position = m_priority->value();
    if (position == options::kRealtimePosition) {
        // The class is not written until the question is answered, so the settings do not hold
        // realtime while the box is open.
        const auto answer = ShowMessageBox({this, QString::fromStdString(LoadString(ids::kRealtimeCaution)),
                                            QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No});
        if (answer == QMessageBox::Yes) {
            Settings().PriorityClass = options::kRealtimeClass;
        } else {
            // Any answer but Yes ends at high, not at the class chosen before, and the handle
            // moves to position 2 to match.
            SetSliderPosition(m_priority, options::kHighPosition);
            Settings().PriorityClass = options::kHighClass;
        }
        return;
    }
    // Positions 2, 3 and 4 store 128, 32 and 64.
    if (const auto priorityClass = options::PriorityClassAt(position))
        Settings().PriorityClass = *priorityClass;
}

void COptionsModules::EnableTimeControls(bool enable)
{
    // Locking the time controls leaves the selected button and the hours as they are, so the
    // choice is intact when they are enabled again.
    for (QRadioButton* radio : m_times)
        radio->setEnabled(enable);
    m_hours->setEnabled(enable);
}

void COptionsModules::EnableModeButtons(bool enable)
{
    // SyncControls is the one caller: the mode can be changed at any time except during a run.
    for (QRadioButton* radio : {m_smart, m_burnIn, m_custom})
        radio->setEnabled(enable);
}

void COptionsModules::EnableAll()
{
    // Leaves the mode buttons alone; their lock depends on the run and not on the mode.
    m_priority->setEnabled(true);
    EnableTimeControls(true);
}

}  // namespace stovix
