/*
 * Builds the benchmark page and ties its controls directly to the settings record, with no
 * separate apply step. The constructor loads the stored values into the controls; after that a
 * click on a set box writes its flag at once, and releasing the slider writes the precision and
 * refreshes the text under it.
 */
#include "gui/settings/OptionsBenchmarks.h"

#include "core/cpu/ProcessorInfo.h"
#include "core/settings/AppSettings.h"
#include "core/strings/StringTable.h"
#include "gui/kit/Label.h"
#include "gui/settings/OptionValues.h"

#include <QCheckBox>
#include <QSlider>

namespace stovix {

COptionsBenchmarks::COptionsBenchmarks(const OptionsContext& context, QWidget* parent) : COptionsPage(context, parent)
{
    AddGroup(QStringLiteral("Benchmarks set"), 0, 0, 180, 94);
    const ProcessorInfo& cpu = Cpu();
    AddSetBox(1036, QStringLiteral("Integer benchmarks"), 0, &AppSettings::IntBench, true);
    AddSetBox(1037, QStringLiteral("Floating-point benchmarks"), 1, &AppSettings::FPBench, true);
    AddSetBox(1038, QStringLiteral("MMX/MMX+ benchmarks"), 2, &AppSettings::MMXBench, cpu.hasMMX);
    AddSetBox(1039, QStringLiteral("SSE/SSE2 benchmarks"), 3, &AppSettings::SSEBench, cpu.sseUsable);
    AddSetBox(1040, QStringLiteral("3DNow! benchmarks"), 4, &AppSettings::ThreeDNowBench, cpu.has3DNow);
    AddSetBox(1041, QStringLiteral("Memory benchmarks"), 5, &AppSettings::MemBench, true);

    AddGroup(QStringLiteral("Benchmarks precision"), 0, 100, 180, 50);
    m_precision = AddSlider(1043, Qt::Horizontal, 1, 3, 16, 111, 148, 16);
    // A stored precision outside 1..3 is shown at the nearer end; the field stays empty for it.
    SetSliderPosition(m_precision, Settings().Precision);
    m_precisionText = new CLabel(QString(), this);
    Place(m_precisionText, 1042, 16, 131, 148, 12);
    // Needs the label created just above, and shows the stored precision before the slider is
    // first touched.
    ShowPrecision();
    OnSliderReleased(m_precision, [this] { OnPrecisionReleased(); });
}

// The member pointer lets one function serve all six flags. A box that is not offered still shows
// its stored flag, which is left unchanged.
void COptionsBenchmarks::AddSetBox(int id, const QString& text, int line, bool AppSettings::*setting, bool offered)
{
    QCheckBox* box = AddCheckBox(id, text, 10, 12 + line * 13, 160, 10);
    box->setChecked(Settings().*setting);
    box->setEnabled(offered);
    // clicked is emitted for user clicks and not for setChecked, so loading the box above writes
    // nothing back.
    connect(box, &QCheckBox::clicked, this, [this, setting](bool checked) { Settings().*setting = checked; });
}

void COptionsBenchmarks::OnPrecisionReleased()
{
    // The slider yields 1 to 3, so releasing it replaces a stored precision outside that range.
    Settings().Precision = m_precision->value();
    ShowPrecision();
}

void COptionsBenchmarks::ShowPrecision()
{
    m_precisionText->SetValueLook();
    const int id = options::PrecisionStringId(Settings().Precision);
    m_precisionText->setText(id != 0 ? QString::fromStdString(LoadString(id)) : QString());
}

}  // namespace stovix
