/*
 * Lays out the option tree beside a frame and creates the pages up front as children of the tab,
 * stacked in the same rectangle. Each tree item carries a pointer to its page, so a change of the
 * current item hides one page and shows the other. The tab also follows run state changes: while
 * it is visible, a real change makes the current page synchronise its controls again. Construction
 * order matters, since pages, items and geometry must exist before the first item is selected.
 */
#include "gui/settings/TabOptions.h"

#include "core/diagnostic/RunState.h"
#include "gui/app/Assets.h"
#include "gui/kit/DialogUnits.h"
#include "gui/kit/ThemeColors.h"
#include "gui/settings/Options3DNow.h"
#include "gui/settings/OptionsBenchmarks.h"
#include "gui/settings/OptionsChipset.h"
#include "gui/settings/OptionsComplexMatrix.h"
#include "gui/settings/OptionsL1.h"
#include "gui/settings/OptionsL2.h"
#include "gui/settings/OptionsLiveSupport.h"
#include "gui/settings/OptionsMMX.h"
#include "gui/settings/OptionsMemory.h"
#include "gui/settings/OptionsModules.h"
#include "gui/settings/OptionsPeripherals.h"
#include "gui/settings/OptionsPi.h"
#include "gui/settings/OptionsPrime.h"
#include "gui/settings/OptionsQSort.h"
#include "gui/settings/OptionsSSE.h"
#include "gui/settings/OptionsSVX.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QTreeWidget>

namespace stovix {
namespace {

// The position in this array is the image number passed to TreeImage and to the tree items. A
// module item uses 0 normally and 1 when selected; the other items pass the same number twice and
// so look alike in both states.
constexpr const char* kImageFiles[CTabOptions::kImageCount] = {
    ":/stovix/options-module.png",  // a module page
    ":/stovix/options-module-selected.png",
    ":/stovix/stovix-16.png",  // the general page: the program's own icon
    ":/stovix/options-benchmarks.png",
    ":/stovix/options-support.png",
    ":/stovix/options-modules.png",  // the testing-mode page
};

QIcon ItemIcon(int image, int selectedImage)
{
    QIcon icon;
    icon.addPixmap(CTabOptions::TreeImage(image), QIcon::Normal);
    icon.addPixmap(CTabOptions::TreeImage(selectedImage), QIcon::Selected);
    return icon;
}

}  // namespace

CTabOptions::CTabOptions(QWidget* parent, const OptionsContext& context)
    : QWidget(parent), m_context(context), m_tree(new QTreeWidget(this)), m_pageFrame(new QGroupBox(this))
{
    setFont(DialogUnits::DialogFont());
    const DialogUnits units(font());

    auto* treeFrame = new QGroupBox(QStringLiteral("Options"), this);
    units.Place(treeFrame, 4, 2, 106, 204);
    // The frame is a sibling of the tree, not its parent, so it has to go to the bottom of the
    // stacking order to stay behind it.
    treeFrame->lower();
    SetControlId(m_tree, 1001);
    units.Place(m_tree, 9, 13, 96, 187);
    SetControlId(m_pageFrame, 1002);
    units.Place(m_pageFrame, 114, 2, 188, 204);

    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setIconSize(QSize(16, 16));
    m_tree->setIndentation(14);
    m_tree->setRootIsDecorated(true);
    theme::SetListColours(m_tree, kTreeBackground);

    // Made in this order; each page's own start-up runs now (the testing-mode page's preset).
    auto* svx = new COptionsSVX(context, this);
    auto* modules = new COptionsModules(context, this);
    auto* pi = new COptionsPi(context, this);
    auto* qsort = new COptionsQSort(context, this);
    auto* prime = new COptionsPrime(context, this);
    auto* chipset = new COptionsChipset(context, this);
    auto* complexMatrix = new COptionsComplexMatrix(context, this);
    auto* l1 = new COptionsL1(context, this);
    auto* l2 = new COptionsL2(context, this);
    auto* memory = new COptionsMemory(context, this);
    auto* mmx = new COptionsMMX(context, this);
    auto* sse = new COptionsSSE(context, this);
    auto* threeDNow = new COptions3DNow(context, this);
    auto* peripherals = new COptionsPeripherals(context, this);
    auto* benchmarks = new COptionsBenchmarks(context, this);
    auto* liveSupport = new COptionsLiveSupport(context, this);
    m_pages = {svx, modules, pi,  qsort, prime,     chipset,     complexMatrix, l1,
               l2,  memory,  mmx, sse,   threeDNow, peripherals, benchmarks,    liveSupport};

    const auto addItem = [](QTreeWidgetItem* parentItem, const char* text, int image, int selectedImage,
                            COptionsPage* page) {
        auto* item = new QTreeWidgetItem(parentItem, {QString::fromLatin1(text)});
        item->setIcon(0, ItemIcon(image, selectedImage));
        // The pointer is stored as QObject*, the type PageOf asks the variant for. Storing it
        // under another pointer type would have to be matched there.
        item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<QObject*>(page)));
        return item;
    };
    auto* root = new QTreeWidgetItem(m_tree, {QStringLiteral("Stovix")});
    root->setIcon(0, ItemIcon(2, 2));
    root->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<QObject*>(svx)));
    QTreeWidgetItem* testing = addItem(root, "Testing Modules", 5, 5, modules);
    addItem(testing, "ComplexMatrix", 0, 1, complexMatrix);
    addItem(testing, "Calculating Pi", 0, 1, pi);
    addItem(testing, "Quick Sort", 0, 1, qsort);
    addItem(testing, "Prime test", 0, 1, prime);
    addItem(testing, "Chipset", 0, 1, chipset);
    addItem(testing, "L1 Cache", 0, 1, l1);
    addItem(testing, "L2 Cache", 0, 1, l2);
    addItem(testing, "Memory", 0, 1, memory);
    addItem(testing, "Peripherals", 0, 1, peripherals);
    addItem(testing, "MMX", 0, 1, mmx);
    addItem(testing, "SSE", 0, 1, sse);
    addItem(testing, "3DNow!", 0, 1, threeDNow);
    addItem(root, "Benchmarks", 3, 3, benchmarks);
    addItem(root, "LiveSupport", 4, 4, liveSupport);

    // The pages fill the frame, inside its border and below where a caption would be.
    const QRect area = m_pageFrame->geometry().adjusted(5, 12, -5, -5);
    for (COptionsPage* page : m_pages) {
        page->setGeometry(area);
        page->raise();
        // An explicit hide keeps the page hidden when the tab itself is shown; otherwise Qt would
        // show all the stacked children together.
        page->hide();
    }

    connect(m_tree, &QTreeWidget::currentItemChanged, this, &CTabOptions::OnCurrentItemChanged);
    root->setExpanded(true);
    // Must be set before the first selection: OnCurrentItemChanged returns early while it is
    // false, and the general page would stay hidden.
    m_initialised = true;
    m_tree->setCurrentItem(root);

    connect(&context.events, &AppEvents::RunStateChanged, this, &CTabOptions::OnRunStateChanged);
    // The pages' start-up may have settled the mode's preset.
    emit context.events.SettingsChanged();
}

QPixmap CTabOptions::TreeImage(int index)
{
    // The images are Qt resources, so the assets are initialised before one is loaded. An index
    // outside 0 to 5 gives a null pixmap.
    InitAssets();
    if (index < 0 || index >= kImageCount)
        return {};
    return QPixmap(QString::fromLatin1(kImageFiles[index]));
}

// Gives null for a null item, and also when the stored object is not an option page, so callers
// test the result instead of the item.
COptionsPage* CTabOptions::PageOf(const QTreeWidgetItem* item)
{
    return item ? qobject_cast<COptionsPage*>(item->data(0, Qt::UserRole).value<QObject*>()) : nullptr;
}

COptionsPage* CTabOptions::CurrentPage() const
{
    return m_initialised ? PageOf(m_tree->currentItem()) : nullptr;
}

void CTabOptions::OnCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    if (!m_initialised)
        return;
    // On the first selection there is no previous item, PageOf gives null and nothing is hidden.
    if (COptionsPage* page = PageOf(previous))
        page->hide();
    if (COptionsPage* page = PageOf(current))
        page->show();
}

void CTabOptions::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Run changes are ignored while the tab is hidden, so the state is taken afresh here. The
    // visible page needs no call, as it synchronises in its own showEvent.
    m_runSeen = m_context.run.Running.load();
}

void CTabOptions::OnRunStateChanged()
{
    const bool running = m_context.run.Running.load();
    // The event may arrive without a change of state. If a run starts while the tab is visible,
    // m_runSeen goes from false to true and the page synchronises once; a further event during
    // that run stops here.
    if (!isVisible() || running == m_runSeen)
        return;
    m_runSeen = running;
    if (COptionsPage* page = CurrentPage()) {
        page->SyncControls();
        emit m_context.events.SettingsChanged();  // the page may have settled a preset
    }
}

}  // namespace stovix
