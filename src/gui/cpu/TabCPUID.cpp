/*
 * Lays out the CPUID page in dialog units and fills it from one processor record. The constructor
 * works in two passes: it first creates the captions and the value labels, each with a control id,
 * then finds the labels again through ValueLabel and sets their texts. The second pass does not
 * check for null, so an id it asks for must have been given a label in the first. The button leads
 * to OnFeatureFlags, which opens a modal dialog and passes it nothing of the record.
 */
#include "gui/cpu/TabCPUID.h"

#include "core/cpu/CpuidRows.h"
#include "core/cpu/ProcessorQueries.h"
#include "gui/app/Assets.h"
#include "gui/cpu/FeatureFlags.h"
#include "gui/kit/DialogUnits.h"
#include "gui/kit/Label.h"

#include <QGroupBox>
#include <QPushButton>

namespace stovix {
namespace {

const QColor kValueBackground(255, 255, 240);
const QColor kCountBackground(255, 251, 240);  // the total-processor count only

constexpr int kTotalProcessorsId = 1008;
constexpr int kFeatureFlagsId = 1010;
constexpr int kFamilyId = 1011;
constexpr int kModelId = 1012;

QString Number(int value)
{
    return QString::asprintf("%d", value);
}

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

CTabCPUID::CTabCPUID(QWidget* parent, const ProcessorInfo& info) : QWidget(parent)
{
    // The units are measured from font(), so the dialog font has to be set before they are made;
    // otherwise the page would be laid out to the size of another font.
    setFont(DialogUnits::DialogFont());
    const DialogUnits units(font());
    InitAssets();

    // Captions are 8 units high and values 10, so a caption goes one unit lower than the row's y
    // to sit centred beside its value.
    const auto caption = [&](const QString& text, int x, int y, int width) {
        auto* label = new QLabel(text, this);
        units.Place(label, x, y + 1, width, 8);
        return label;
    };
    // Every value label starts as "N/A" and takes the value look; its text comes below.
    const auto value = [&](int id, int x, int y, int width) {
        auto* label = new CLabel(QStringLiteral("N/A"), this);
        SetControlId(label, id);
        label->SetValueLook();
        label->SetBkColor(id == kTotalProcessorsId ? kCountBackground : kValueBackground);
        units.Place(label, x, y, width, 10);
        return label;
    };
    const auto group = [&](const QString& title, int y, int height) {
        auto* box = new QGroupBox(title, this);
        units.Place(box, 3, y, 294, height);
        // Keeps the box beneath its sibling widgets, whatever the order they are made in, so it
        // cannot cover the labels or take their mouse events.
        box->lower();
    };

    // System Processor(s)
    group(QStringLiteral("System Processor(s)"), 1, 37);
    auto* icon = new QLabel(this);
    icon->setPixmap(QPixmap(QStringLiteral(":/stovix/cpuid.png")));
    units.Place(icon, 10, 14, 20, 20);
    int y = 11;
    for (const CpuidRow& row : CpuidCountRows()) {
        caption(QString::fromLatin1(row.caption), 36, y, 110);
        value(row.id, 148, y, 40);
        y += 13;
    }
    auto* flags = new QPushButton(QStringLiteral("Feature flags"), this);
    SetControlId(flags, kFeatureFlagsId);
    units.Place(flags, 228, 16, 60, 14);
    connect(flags, &QPushButton::clicked, this, &CTabCPUID::OnFeatureFlags);

    // Processor: captions on the left, their values in one column.
    constexpr int kCaptionWidth = 112;
    constexpr int kValueX = 124;
    constexpr int kProcessorTop = 40;
    constexpr int kRow = 13;
    // The height is fixed: the signature row at 51 and six more rows, the last from 129 to 139,
    // fit above the bottom edge at 141. A seventh would run into the Cache group at 143.
    group(QStringLiteral("Processor"), kProcessorTop, 101);
    y = kProcessorTop + 11;
    caption(QString::fromLatin1(kCpuidSignatureCaption), 10, y, kCaptionWidth);
    caption(QStringLiteral("Family "), kValueX, y, 26);
    value(1011, kValueX + 26, y, 24);
    caption(QStringLiteral("Model "), kValueX + 54, y, 24);
    value(1012, kValueX + 78, y, 24);
    caption(QStringLiteral("Stepping "), kValueX + 106, y, 34);
    // This field ends at 124 + 140 + 24 = 288, level with the 164-wide values of the rows below.
    value(1013, kValueX + 140, y, 24);
    for (const CpuidRow& row : CpuidProcessorRows()) {
        y += kRow;
        caption(QString::fromLatin1(row.caption), 10, y, kCaptionWidth);
        value(row.id, kValueX, y, 164);
    }

    // Cache: one row per cache, one column per figure.
    constexpr int kCacheTop = 143;
    constexpr int kCacheRow = 11;
    const std::span<const CpuidCacheRow> caches = CpuidCacheRows();
    // The group grows with the table: three caches, for example, give 24 + 33 = 57 units.
    group(QStringLiteral("Cache"), kCacheTop, 24 + kCacheRow * static_cast<int>(caches.size()));
    y = kCacheTop + 9;
    for (std::size_t column = 0; column < kCpuidCacheHeadings.size(); ++column) {
        auto* heading =
            caption(QString::fromLatin1(kCpuidCacheHeadings[column]), kValueX + static_cast<int>(column) * 56, y, 52);
        heading->setAlignment(Qt::AlignCenter);
    }
    y = kCacheTop + 21;
    for (const CpuidCacheRow& cache : caches) {
        caption(QString::fromLatin1(cache.caption), 10, y, kCaptionWidth);
        for (std::size_t column = 0; column < cache.ids.size(); ++column)
            value(cache.ids[column], kValueX + static_cast<int>(column) * 56, y, 52);
        y += kCacheRow;
    }

    // The values.
    for (const std::span<const CpuidRow> rows : {CpuidCountRows(), CpuidProcessorRows()})
        for (const CpuidRow& row : rows)
            ValueLabel(row.id)->setText(Text(row.value(info)));
    // Family, model and stepping share the signature row and are not in the row tables, so their
    // texts are set by id.
    ValueLabel(kFamilyId)->setText(Number(info.family));
    ValueLabel(kModelId)->setText(Number(info.model));
    ValueLabel(1013)->setText(Number(info.stepping));
    // The family and model as Linux and lscpu show them, made of the fields beside them.
    ValueLabel(kFamilyId)->setToolTip(QStringLiteral("Display family %1 (family %2 + extended family %3)")
                                          .arg(DisplayFamily(info.signature))
                                          .arg(info.family)
                                          .arg((info.signature >> 20) & 0xFF));
    // The signature keeps the extended model in bits 16 to 19 and the extended family in bits 20
    // to 27. With 0x906EA the extended model is 9 and the model 14, which makes 14 + 16 x 9 = 158.
    ValueLabel(kModelId)->setToolTip(QStringLiteral("Display model %1 (model %2 + 16 x extended model %3)")
                                         .arg(DisplayModel(info.signature))
                                         .arg(info.model)
                                         .arg((info.signature >> 16) & 0xF));
    // The cache texts lie in one flat list in which each row owns consecutive entries: with
    // firstText 3, column 2 takes entry 5.
    for (const CpuidCacheRow& cache : caches)
        for (std::size_t column = 0; column < cache.ids.size(); ++column)
            ValueLabel(cache.ids[column])->setText(Text(info.cacheTexts[cache.firstText + column]));
}

CLabel* CTabCPUID::ValueLabel(int id) const
{
    return qobject_cast<CLabel*>(FindControl(this, id));  // null for the button and unknown ids
}

void CTabCPUID::OnFeatureFlags()
{
    CFeatureFlags dialog(this);
    dialog.exec();
}

}  // namespace stovix
