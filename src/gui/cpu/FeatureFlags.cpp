/*
 * Shows which processor features and instruction sets are present, without making the window wait
 * for detection. The constructor builds an empty list and empty verdict labels, then starts a
 * thread that calls the given source; the result is queued back to the window's thread, where Fill
 * adds the rows and sets the labels. DetectFeatures reads the real processor and has the form of
 * such a source. The thread touches no widget, and the destructor waits for it.
 */
#include "gui/cpu/FeatureFlags.h"

#include "core/cpu/ClockSpeed.h"
#include "core/cpu/DetectionHost.h"
#include "core/cpu/FeatureBits.h"
#include "core/cpu/FeatureFlagRows.h"
#include "core/cpu/InstructionSets.h"
#include "core/cpu/ProcessorDetection.h"
#include "gui/app/Assets.h"
#include "gui/kit/DialogUnits.h"
#include "gui/kit/Label.h"
#include "gui/kit/ThemeColors.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <array>

namespace stovix {
namespace {

const QColor kListBackground(255, 255, 240);
const QColor kListText(85, 95, 85);
const QColor kValueBackground(255, 255, 240);

constexpr int kListId = 1024;
constexpr int kImageSize = 16;

// The list images, cut from one strip of 16-pixel images: 0 for a clear bit, 1 for a set one.
std::array<QIcon, 2> ListImages()
{
    // Comes before the pixmap is loaded, as the ":/" path is looked up among the registered
    // resources.
    InitAssets();
    const QPixmap strip(QStringLiteral(":/stovix/feature-flags.png"));
    return {QIcon(strip.copy(0, 0, kImageSize, kImageSize)), QIcon(strip.copy(kImageSize, 0, kImageSize, kImageSize))};
}

void AddRow(QTreeWidget* list, const std::array<QIcon, 2>& images, const QString& label, bool set)
{
    auto* item = new QTreeWidgetItem(list);
    item->setText(0, label);
    item->setIcon(0, images[static_cast<std::size_t>(CFeatureFlags::ImageIndex(set))]);
    // Stores the image number as data too, so a row's state can be read back without comparing
    // icons.
    item->setData(0, Qt::UserRole, CFeatureFlags::ImageIndex(set));
    item->setText(1, QString::fromLatin1(FeatureFlagValue(set)));
    item->setTextAlignment(1, Qt::AlignCenter);
}

}  // namespace

// Describes the first processor, index 0, though the whole set is detected. If its feature bits
// cannot be had they read as 0, and without a table the list of instruction sets stays empty;
// neither case is reported to the caller.
DetectedFeatures DetectFeatures()
{
    ProcessorSet set;
    DetectProcessors(set, LiveDetectionHost([] { return EstimateClockSpeed(); }));
    DetectedFeatures features;
    if (!GetFeatures(set, 0, features.bits))
        features.bits = 0;
    if (const CpuidTable* table = set.Table(0))
        features.instructionSets = ReportedInstructionSets(*table);
    // Stays after the last use of `table`, which was obtained from the set.
    ReleaseProcessors(set);
    return features;
}

CFeatureFlags::CFeatureFlags(QWidget* parent, FeatureSource source) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Feature flags..."));
    setFont(DialogUnits::DialogFont());
    const DialogUnits units(font());
    setFixedSize(units.ToPixels(196, 246));

    m_list = new QTreeWidget(this);
    SetControlId(m_list, kListId);
    units.Place(m_list, 7, 7, 182, 135);
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("Feature"), QStringLiteral("Flag")});
    m_list->headerItem()->setTextAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
    m_list->headerItem()->setTextAlignment(1, Qt::AlignCenter);
    m_list->setColumnWidth(0, 220);
    m_list->setColumnWidth(1, 50);
    // Otherwise the Flag column would stretch to the list's edge and ignore its width of 50.
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionsMovable(false);
    m_list->setRootIsDecorated(false);
    m_list->setIconSize(QSize(kImageSize, kImageSize));
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    theme::SetListColours(m_list, kListBackground, kListText);

    auto* box = new QGroupBox(QStringLiteral("Code execution:"), this);
    units.Place(box, 7, 147, 182, 73);
    // Rows are 12 units apart, with captions one unit lower than their values: the first value is
    // at 159 and its caption at 160, the next pair at 171 and 172.
    int y = 159;
    for (const CodeExecutionRow& verdict : CodeExecutionRows()) {
        auto* caption = new QLabel(QString::fromLatin1(verdict.caption), this);
        units.Place(caption, 14, y + 1, 130, 8);
        auto* value = new CLabel(QString(), this);
        SetControlId(value, verdict.id);
        value->SetValueLook();
        value->SetBkColor(kValueBackground);
        units.Place(value, 146, y, 36, 10);
        y += 12;
    }

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, 1);
    ok->setDefault(true);
    units.Place(ok, 73, 226, 50, 14);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // Detection pins probe threads to each processor and measures clocks; none of it may hold up
    // the window. The result comes back as a queued call, which Qt drops if the dialog is gone.
    setCursor(Qt::BusyCursor);
    // The source is moved into the thread's function because the constructor's parameter is gone
    // by the time the thread may use it. An empty source is allowed and gives a list with no
    // feature set.
    m_worker = std::thread([this, source = std::move(source)] {
        DetectedFeatures features;  // a failed query reads as no feature at all
        // An exception leaving a thread's function would end the program, so it is caught here and
        // turned into an empty result.
        try {
            if (source)
                features = source();
        } catch (...) {
            features = {};
        }
        // Widgets may be used only on the GUI thread; the queued call carries the result there and
        // runs Fill from its event loop.
        QMetaObject::invokeMethod(
            this, [this, features = std::move(features)] { Fill(features); }, Qt::QueuedConnection);
    });
}

// The thread holds `this`, and destroying a joinable std::thread ends the program, so it is joined
// first. Closing the dialog early therefore waits until the source has returned.
CFeatureFlags::~CFeatureFlags()
{
    if (m_worker.joinable())
        m_worker.join();
}

// Gives null for an id outside 1025 to 1029 or a control that is not a CLabel. Fill uses the
// result unchecked, so the ids in CodeExecutionRows() have to stay within this range.
CLabel* CFeatureFlags::VerdictLabel(int id) const
{
    return id >= 1025 && id <= 1029 ? qobject_cast<CLabel*>(FindControl(this, id)) : nullptr;
}

// Appends to the list without clearing it, so it is meant to run once per dialog; a second call
// would double the rows.
void CFeatureFlags::Fill(const DetectedFeatures& features)
{
    const std::array<QIcon, 2> images = ListImages();
    for (const FeatureFlagRow& row : FeatureFlagRows())
        AddRow(m_list, images, QString::fromStdString(FeatureFlagLabel(row)), feature::Has(features.bits, row.bit));

    // The section below the 26 rows: a heading across both columns, then each instruction set by
    // its name, with the flag Linux shows for it as the row's tooltip.
    auto* heading = new QTreeWidgetItem(m_list);
    heading->setText(0, QString::fromLatin1(kOtherInstructionSetsCaption));
    // Has an effect only once the item belongs to a tree, which the constructor call above has
    // seen to.
    heading->setFirstColumnSpanned(true);
    // Enabled but not selectable, so the heading cannot be picked like a feature row.
    heading->setFlags(Qt::ItemIsEnabled);
    QFont bold = heading->font(0);
    bold.setBold(true);
    heading->setFont(0, bold);
    for (const InstructionSetRow& row : InstructionSetRows()) {
        // Matched by `name`, the same string shown as the tooltip, and not by the visible label. A
        // set missing from the detected list gets a clear flag.
        const bool set = std::ranges::find(features.instructionSets, row.name) != features.instructionSets.end();
        AddRow(m_list, images, QString::fromLatin1(row.label), set);
        // AddRow returns nothing, so the row is fetched as the last one in the list. This relies
        // on the list being unsorted.
        m_list->topLevelItem(m_list->topLevelItemCount() - 1)->setToolTip(0, QString::fromLatin1(row.name));
    }

    for (const CodeExecutionRow& verdict : CodeExecutionRows())
        VerdictLabel(verdict.id)->setText(QString::fromLatin1(FeatureFlagValue(verdict.holds(features.bits))));
    unsetCursor();
    m_filled = true;
}

}  // namespace stovix
