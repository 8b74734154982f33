/*
 * Fills the general page with a read-only summary of the processor and its instruction sets, and
 * with two check boxes bound to the settings record. The boxes take their state from the record
 * once, at construction, and each click writes straight back to it.
 */
#include "gui/settings/OptionsSVX.h"

#include "core/cpu/ProcessorInfo.h"
#include "core/settings/AppSettings.h"
#include "gui/kit/Label.h"

#include <QCheckBox>

namespace stovix {
namespace {

const QColor kFieldText(170, 5, 0);

}  // namespace

COptionsSVX::COptionsSVX(const OptionsContext& context, QWidget* parent) : COptionsPage(context, parent)
{
    AddGroup(QStringLiteral("Instructions set"), 0, 0, 180, 80);
    AddText(QStringLiteral("Active libraries:"), 10, 12, 120, 9);
    AddField(1102, QStringLiteral("Optimized for ") + QString::fromStdString(Cpu().processorName), 10, 22, 160, 20);
    AddField(1104, ActiveLibraries(Cpu()), 10, 44, 160, 11);
    AddText(QStringLiteral("Glitchward:"), 10, 61, 50, 11);
    AddField(1103, QStringLiteral("Enabled"), 62, 61, 60, 11);

    AddGroup(QStringLiteral("General"), 0, 88, 180, 46);
    QCheckBox* logging = AddCheckBox(1088, QStringLiteral("Enable logging(requires to restart)"), 10, 101, 160, 10);
    QCheckBox* effects =
        AddCheckBox(1053, QStringLiteral("&Enable visual effects(requires to restart)"), 10, 116, 160, 10);
    // Setting the state does not emit clicked, so loading the stored values neither writes to the
    // record nor announces a change.
    effects->setChecked(Settings().VisualEffects);
    logging->setChecked(Settings().Logging);

    // Both act at the next start only; the record is saved at exit.
    connect(effects, &QCheckBox::clicked, this, [this](bool checked) { Settings().VisualEffects = checked; });
    connect(logging, &QCheckBox::clicked, this, [this](bool checked) { Settings().Logging = checked; });
}

// Each set found adds its name and a trailing space, so a processor with MMX and usable SSE but no
// 3DNow! gives "MMX SSE ". With none of the three the text is empty.
QString COptionsSVX::ActiveLibraries(const ProcessorInfo& cpu)
{
    QString text;
    if (cpu.has3DNow)
        text += QStringLiteral("3DNow! ");
    if (cpu.hasMMX)
        text += QStringLiteral("MMX ");
    if (cpu.sseUsable)
        text += QStringLiteral("SSE ");
    return text;
}

CLabel* COptionsSVX::AddField(int id, const QString& text, int x, int y, int width, int height)
{
    auto* field = new CLabel(text, this);
    field->SetTextColor(kFieldText).SetFontBold(true);
    field->setWordWrap(true);  // long processor names take a second line
    Place(field, id, x, y, width, height);
    return field;
}

}  // namespace stovix
