#pragma once

#include "gui/kit/DialogUnits.h"
#include "gui/settings/OptionsContext.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;

namespace stovix {

// One page of the Options tab: a child window laid out in dialog units that edits the settings
// record in place the moment a control changes. A page brings its controls in line with the
// settings and the run state each time it is shown (SyncControls); the tab also asks the shown
// page again when a run starts or ends. Every control made by the Add functions announces a
// settings change once the page's own handlers have taken what it changed, and so does every
// SyncControls of a shown page (it may settle a preset).
class COptionsPage : public QWidget {
    Q_OBJECT
public:
    explicit COptionsPage(const OptionsContext& context, QWidget* parent = nullptr);

    // What the page does when it is drawn anew. Most pages set their controls once, at creation.
    virtual void SyncControls() {}

protected:
    void showEvent(QShowEvent* event) override;

    AppSettings& Settings() const { return m_context.settings; }
    const ProcessorInfo& Cpu() const { return m_context.cpu; }
    bool RunInProgress() const;

    // Controls placed at template coordinates (dialog units); `id` 0 leaves a control without id.
    QGroupBox* AddGroup(const QString& title, int x, int y, int width, int height);
    QLabel* AddText(const QString& text, int x, int y, int width, int height,
                    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    QCheckBox* AddCheckBox(int id, const QString& text, int x, int y, int width, int height);
    QRadioButton* AddRadio(int id, const QString& text, int x, int y, int width, int height);
    QLineEdit* AddEdit(int id, int x, int y, int width, int height);
    QSlider* AddSlider(int id, Qt::Orientation orientation, int minimum, int maximum, int x, int y, int width,
                       int height);
    void Place(QWidget* control, int id, int x, int y, int width, int height) const;

    // Runs `handler` when the user lets go of `slider`: at the end of a drag, or after a key,
    // wheel or page click moved it. Positions set through SetSliderPosition do not count.
    void OnSliderReleased(QSlider* slider, std::function<void()> handler);
    static void SetSliderPosition(QSlider* slider, int position);

private:
    // Announces a settings change after the handlers of `signal` (queued behind them).
    template <typename Control, typename Signal>
    void AnnounceAfter(Control* control, Signal signal);
    void AnnounceSettings();

    OptionsContext m_context;
    DialogUnits m_units;
};

}  // namespace stovix
