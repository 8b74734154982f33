/*
 * Builds the controls of an option page, places them in dialog units and announces possible
 * settings changes through the shared events object. A derived page calls the Add functions, then
 * connects its own handlers, which write to the settings record. The input controls' announcements
 * are queued, so they go out after those handlers have run. Each time the page is shown, the
 * controls are synchronised first and the announcement follows at once.
 */
#include "gui/settings/OptionsPage.h"

#include "core/diagnostic/RunState.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

namespace stovix {

COptionsPage::COptionsPage(const OptionsContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_units(DialogUnits::DialogFont())
{
    setFont(DialogUnits::DialogFont());
}

void COptionsPage::showEvent(QShowEvent* event)
{
    // Before the first paint, so the page never shows stale controls.
    SyncControls();
    AnnounceSettings();
    QWidget::showEvent(event);
}

template <typename Control, typename Signal>
void COptionsPage::AnnounceAfter(Control* control, Signal signal)
{
    // A direct connection made here would run before the page's own handlers, which are connected
    // after the Add function returns, and listeners would read the old value. Queuing delays the
    // announcement until control is back in the event loop.
    connect(control, signal, this, &COptionsPage::AnnounceSettings, Qt::QueuedConnection);
}

void COptionsPage::AnnounceSettings()
{
    emit m_context.events.SettingsChanged();
}

bool COptionsPage::RunInProgress() const
{
    return m_context.run.Running.load();
}

void COptionsPage::Place(QWidget* control, int id, int x, int y, int width, int height) const
{
    if (id != 0)
        SetControlId(control, id);
    m_units.Place(control, x, y, width, height);
}

QGroupBox* COptionsPage::AddGroup(const QString& title, int x, int y, int width, int height)
{
    auto* group = new QGroupBox(title, this);
    Place(group, 0, x, y, width, height);
    group->lower();  // a frame behind the controls it holds, which are the page's own children
    return group;
}

QLabel* COptionsPage::AddText(const QString& text, int x, int y, int width, int height, Qt::Alignment alignment)
{
    auto* label = new QLabel(text, this);
    label->setAlignment(alignment);
    Place(label, 0, x, y, width, height);
    return label;
}

QCheckBox* COptionsPage::AddCheckBox(int id, const QString& text, int x, int y, int width, int height)
{
    auto* box = new QCheckBox(text, this);
    Place(box, id, x, y, width, height);
    // clicked reports user action, while setChecked does not emit it, so a page can set its boxes
    // from the settings without announcing a change.
    AnnounceAfter(box, &QCheckBox::clicked);
    return box;
}

QRadioButton* COptionsPage::AddRadio(int id, const QString& text, int x, int y, int width, int height)
{
    auto* radio = new QRadioButton(text, this);
    Place(radio, id, x, y, width, height);
    AnnounceAfter(radio, &QRadioButton::clicked);
    return radio;
}

QLineEdit* COptionsPage::AddEdit(int id, int x, int y, int width, int height)
{
    auto* edit = new QLineEdit(this);
    Place(edit, id, x, y, width, height);
    AnnounceAfter(edit, &QLineEdit::textChanged);
    AnnounceAfter(edit, &QLineEdit::editingFinished);
    return edit;
}

QSlider* COptionsPage::AddSlider(int id, Qt::Orientation orientation, int minimum, int maximum, int x, int y, int width,
                                 int height)
{
    auto* slider = new QSlider(orientation, this);
    slider->setRange(minimum, maximum);
    slider->setPageStep(1);
    slider->setTickInterval(1);
    slider->setTickPosition(orientation == Qt::Horizontal ? QSlider::TicksBelow : QSlider::TicksRight);
    Place(slider, id, x, y, width, height);
    AnnounceAfter(slider, &QSlider::valueChanged);
    AnnounceAfter(slider, &QSlider::sliderReleased);
    return slider;
}

void COptionsPage::OnSliderReleased(QSlider* slider, std::function<void()> handler)
{
    connect(slider, &QSlider::sliderReleased, this, handler);
    // Keys, the wheel and clicks beside the handle move the slider without a drag.
    connect(slider, &QSlider::valueChanged, this, [slider, handler] {
        // In a drag from 2 to 5 each valueChanged is skipped here, and the release runs the
        // handler once. An arrow key from 2 to 3 has no release, so this branch runs it.
        if (!slider->isSliderDown())
            handler();
    });
}

void COptionsPage::SetSliderPosition(QSlider* slider, int position)
{
    // Without the blocker, setValue would emit valueChanged with the handle up, and the handler
    // would take a position set by code for the user's choice.
    const QSignalBlocker quiet(slider);
    slider->setValue(position);
}

}  // namespace stovix
