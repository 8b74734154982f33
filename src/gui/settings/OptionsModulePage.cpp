/*
 * Builds the page of one module from its row and keeps the controls in step with that slot's
 * settings. The constructor creates and connects the controls but loads no values; SyncControls
 * does that and must run before a page with a test shows the stored state. User changes go
 * straight into the slot through Module(), while the enable and lock helpers change the controls
 * alone.
 */
#include "gui/settings/OptionsModulePage.h"

#include "core/cpu/ProcessorInfo.h"
#include "core/settings/AppSettings.h"
#include "gui/settings/OptionValues.h"

#include <QCheckBox>
#include <QSlider>

namespace stovix {

COptionsModulePage::COptionsModulePage(const ModuleRow& row, const OptionsContext& context, QWidget* parent)
    : COptionsPage(context, parent), m_row(row)
{
    AddGroup(QString::fromLatin1(row.optionTitle), 0, 0, 180, 134);
    m_enabled = AddCheckBox(row.enabledId, QStringLiteral("&Enabled"), 10, 13, 100, 10);

    AddGroup(QStringLiteral("Thread priority"), 10, 28, 160, 44);
    m_priority = AddSlider(row.sliderId, Qt::Horizontal, 1, 5, 16, 39, 148, 16);
    AddText(QStringLiteral("Lowest"), 18, 57, 50, 9);
    AddText(QStringLiteral("Highest"), 112, 57, 50, 9, Qt::AlignRight | Qt::AlignVCenter);

    AddGroup(QStringLiteral("Active processor(s)"), 10, 78, 160, 48);
    for (int k = 0; k < ModuleSettings::kProcessorBoxes; ++k) {
        const int column = k / 2;
        const int line = k % 2;
        m_processors[static_cast<std::size_t>(k)] =
            AddCheckBox(row.firstProcessorId + k, QStringLiteral("Processor &%1").arg(k + 1), 18 + column * 76,
                        91 + line * 15, 68, 10);
    }

    if (!row.Slot().hasTest) {
        // Nothing here reads or writes the slot (the presets still set it): a box that could be
        // ticked would promise a module this edition does not have.
        DisableControls();
        m_enabled->setEnabled(false);
        return;
    }
    // These connections come after the return above, so an inactive page has no handlers. They use
    // clicked, which setChecked does not emit, so SyncControls can tick boxes without writing to
    // the slot.
    connect(m_enabled, &QCheckBox::clicked, this, &COptionsModulePage::OnEnabled);
    for (int k = 0; k < ModuleSettings::kProcessorBoxes; ++k)
        connect(m_processors[static_cast<std::size_t>(k)], &QCheckBox::clicked, this,
                [this, k](bool checked) { OnProcessor(k, checked); });
    OnSliderReleased(m_priority, [this] { OnPriorityReleased(); });
}

void COptionsModulePage::SyncControls()
{
    // An inactive page keeps the disabled state its constructor gave it.
    if (!m_row.Slot().hasTest)
        return;
    const ModuleSettings& module = Module();
    m_enabled->setChecked(module.Enabled != 0);
    if (module.Enabled != 0)
        EnableByProcessorCount();
    else
        DisableControls();
    if (LockedOut())
        LockOut();

    SetSliderPosition(m_priority, options::PositionOfThreadPriority(module.Priority));
    for (std::size_t k = 0; k < m_processors.size(); ++k)
        m_processors[k]->setChecked(module.Processors[k] != 0);

    const AppSettings& settings = Settings();
    // Outside custom mode, or during a run, even an enabled module is locked; its stored values
    // stay visible.
    if (settings.SmartMode || RunInProgress() || settings.BurnInMode) {
        DisableControls();
        m_enabled->setEnabled(false);
    } else {
        if (module.Enabled != 0)
            EnableByProcessorCount();
        m_enabled->setEnabled(true);
    }
    // Has to come last: the custom branch above has just enabled the "&Enabled" box again, and
    // without this a locked-out page could be ticked.
    if (LockedOut())
        LockOut();
}

ModuleSettings& COptionsModulePage::Module() const
{
    // Returns a reference into the settings record, so assignments through it change the stored
    // slot.
    return Settings().Modules[static_cast<std::size_t>(m_row.slot)];
}

bool COptionsModulePage::LockedOut() const
{
    return m_row.Slot().needs == ModuleNeeds::Mmx && !Cpu().hasMMX;
}

void COptionsModulePage::OnEnabled(bool checked)
{
    Module().Enabled = checked ? 1 : 0;
    if (checked)
        EnableByProcessorCount();
    else
        DisableControls();
}

void COptionsModulePage::OnProcessor(int box, bool checked)
{
    Module().Processors[static_cast<std::size_t>(box)] = checked ? 1 : 0;
}

void COptionsModulePage::OnPriorityReleased()
{
    if (const auto priority = options::ThreadPriorityAt(m_priority->value()))
        Module().Priority = *priority;
}

void COptionsModulePage::EnableByProcessorCount()
{
    m_priority->setEnabled(true);
    // With 2 processors the first two boxes can be used; with 6 none can. Boxes that are disabled
    // keep their ticks and their stored values.
    const int usable = options::UsableProcessorBoxes(Cpu().availableProcessors);
    for (int k = 0; k < static_cast<int>(m_processors.size()); ++k)
        m_processors[static_cast<std::size_t>(k)]->setEnabled(k < usable);
}

void COptionsModulePage::DisableControls()
{
    m_priority->setEnabled(false);
    for (QCheckBox* box : m_processors)
        box->setEnabled(false);
}

void COptionsModulePage::LockOut()
{
    // Unticks the box on screen only: no clicked signal follows, so the slot's stored Enabled
    // value survives.
    m_enabled->setEnabled(false);
    m_enabled->setChecked(false);
    DisableControls();
}

}  // namespace stovix
