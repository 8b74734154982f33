#include "gui/cpu/TabCPUID.h"

#include "core/cpu/CacheTexts.h"
#include "core/cpu/VendorCode.h"
#include "core/strings/StringTable.h"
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
constexpr int kFirstCacheId = 1020;  // size of the L1 data cache; rows go down by 1, columns by 3

QString Number(int value)
{
    return QString::asprintf("%d", value);
}

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

QString Name(int stringId)
{
    return Text(LoadString(stringId));
}

}  // namespace

CTabCPUID::CTabCPUID(QWidget* parent, const ProcessorInfo& info) : QWidget(parent)
{
    setFont(DialogUnits::DialogFont());
    const DialogUnits units(font());
    InitAssets();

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
        box->lower();
    };

    // System Processor(s)
    group(QStringLiteral("System Processor(s)"), 1, 37);
    auto* icon = new QLabel(this);
    icon->setPixmap(QPixmap(QStringLiteral(":/stovix/cpuid.png")));
    units.Place(icon, 10, 14, 20, 20);
    caption(QStringLiteral("Total system processor(s)  ............................"), 36, 11, 110);
    value(1008, 148, 11, 40);
    caption(QStringLiteral("Processor(s) available to Stovix ...."), 36, 24, 110);
    value(1009, 148, 24, 40);
    auto* flags = new QPushButton(QStringLiteral("Feature flags"), this);
    SetControlId(flags, kFeatureFlagsId);
    units.Place(flags, 228, 16, 60, 14);
    connect(flags, &QPushButton::clicked, this, &CTabCPUID::OnFeatureFlags);

    // Processor: captions on the left, their values in one column.
    constexpr int kCaptionWidth = 112;
    constexpr int kValueX = 124;
    constexpr int kProcessorTop = 40;
    constexpr int kRow = 13;
    group(QStringLiteral("Processor"), kProcessorTop, 101);
    int y = kProcessorTop + 11;
    caption(QStringLiteral("Signature  ......................................"), 10, y, kCaptionWidth);
    caption(QStringLiteral("Family "), kValueX, y, 26);
    value(1011, kValueX + 26, y, 24);
    caption(QStringLiteral("Model "), kValueX + 54, y, 24);
    value(1012, kValueX + 78, y, 24);
    caption(QStringLiteral("Stepping "), kValueX + 106, y, 34);
    value(1013, kValueX + 140, y, 24);
    const std::pair<int, const char*> rows[] = {
        {1014, "CPU name  ...................................."},
        {1015, "Manufacturer  ................................"},
        {1016, "Type  ............................................."},
        {1017, "Family ID  ......................................."},
        {1018, "Serial number  ................................"},
        {1019, "Running clock speed(estimated)  ..."},
    };
    for (const auto& [id, text] : rows) {
        y += kRow;
        caption(QString::fromLatin1(text), 10, y, kCaptionWidth);
        value(id, kValueX, y, 164);
    }

    // Cache: one row per cache, one column per figure.
    constexpr int kCacheTop = 143;
    group(QStringLiteral("Cache"), kCacheTop, 64);
    y = kCacheTop + 9;
    const char* headings[] = {"Size", "Associativity", "Line size"};
    for (int column = 0; column < 3; ++column) {
        auto* heading = caption(QString::fromLatin1(headings[column]), kValueX + column * 56, y, 52);
        heading->setAlignment(Qt::AlignCenter);
    }
    const char* caches[] = {"Level 1 Data cache: ............", "Level 1 Instructions cache: ..",
                            "Level 2 cache: ....................."};
    for (int row = 0; row < 3; ++row) {
        y += 12;
        caption(QString::fromLatin1(caches[row]), 10, y, kCaptionWidth);
        for (int column = 0; column < 3; ++column)
            value(kFirstCacheId + row + 3 * column, kValueX + column * 56, y, 52);
    }

    // The values.
    ValueLabel(1008)->setText(Number(info.totalProcessors));
    ValueLabel(1009)->setText(Number(info.availableProcessors));
    ValueLabel(1011)->setText(Number(info.family));
    ValueLabel(1012)->setText(Number(info.model));
    ValueLabel(1013)->setText(Number(info.stepping));
    ValueLabel(1014)->setText(Text(info.processorName));
    ValueLabel(1015)->setText(Name(VendorNameId(info.vendor)));
    ValueLabel(1016)->setText(Name(ProcessorTypeNameId(info.type)));
    ValueLabel(1017)->setText(Number(info.processorCode));
    ValueLabel(1018)->setText(Text(info.serialNumber));
    ValueLabel(1019)->setText(QString::asprintf("%.2f MHz", static_cast<double>(info.clock)));
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            ValueLabel(kFirstCacheId + row + 3 * column)
                ->setText(Text(info.cacheTexts[static_cast<std::size_t>(row * 3 + column)]));
}

CLabel* CTabCPUID::ValueLabel(int id) const
{
    if (id < kTotalProcessorsId || id > 1028 || id == kFeatureFlagsId)
        return nullptr;
    return qobject_cast<CLabel*>(FindControl(this, id));
}

void CTabCPUID::OnFeatureFlags()
{
    CFeatureFlags dialog(this);
    dialog.exec();
}

}  // namespace stovix
