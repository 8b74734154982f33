/*
 * Checks the options tab from outside: the tree it builds, the page it shows for the picked item,
 * and what merely creating it does to the settings. kTree holds the expected tree and kStoredModes
 * the settings before and after construction; one test walks each table. Most tests take their
 * settings, run flag, events and context from the shared fixture. The last one builds the main
 * window on the process-wide settings instead and puts those back afterwards. Controls are found
 * by their numeric ids.
 */
#include "OptionsFixture.h"

#include "core/log/EventLog.h"
#include "gui/app/MyTabCtrl.h"
#include "gui/app/ProcessContext.h"
#include "gui/app/StovixDlg.h"
#include "gui/log/LogDlg.h"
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
#include "gui/settings/TabOptions.h"
#include "support/TempDir.h"

#include <QGroupBox>
#include <QTest>
#include <QTreeWidget>
#include <typeindex>

namespace stovix {
namespace {

using TabOptionsTest = test::OptionsFixture;

// One expected tree item: its picture in the normal state, its picture when selected, and the
// dynamic type of the page it leads to.
struct TreeRow {
    const char* text;
    const char* parent;  // empty for the root
    int image;
    int selectedImage;
    std::type_index page;
};

// Rows stand in the order a depth-first walk meets the items, a parent before its children, so
// moving a page in the tree means moving its row here.
const TreeRow kTree[] = {
    {"Stovix", "", 2, 2, typeid(COptionsSVX)},
    {"Testing Modules", "Stovix", 5, 5, typeid(COptionsModules)},
    {"ComplexMatrix", "Testing Modules", 0, 1, typeid(COptionsComplexMatrix)},
    {"Calculating Pi", "Testing Modules", 0, 1, typeid(COptionsPi)},
    {"Quick Sort", "Testing Modules", 0, 1, typeid(COptionsQSort)},
    {"Prime test", "Testing Modules", 0, 1, typeid(COptionsPrime)},
    {"Chipset", "Testing Modules", 0, 1, typeid(COptionsChipset)},
    {"L1 Cache", "Testing Modules", 0, 1, typeid(COptionsL1)},
    {"L2 Cache", "Testing Modules", 0, 1, typeid(COptionsL2)},
    {"Memory", "Testing Modules", 0, 1, typeid(COptionsMemory)},
    {"Peripherals", "Testing Modules", 0, 1, typeid(COptionsPeripherals)},
    {"MMX", "Testing Modules", 0, 1, typeid(COptionsMMX)},
    {"SSE", "Testing Modules", 0, 1, typeid(COptionsSSE)},
    {"3DNow!", "Testing Modules", 0, 1, typeid(COptions3DNow)},
    {"Benchmarks", "Stovix", 3, 3, typeid(COptionsBenchmarks)},
    {"LiveSupport", "Stovix", 4, 4, typeid(COptionsLiveSupport)},
};

// Renders the icon in one mode at the size of the tree pictures. QImage equality also depends on
// the pixel format, so this function and TreeImage convert to the same one before the results are
// compared.
QImage IconImage(const QTreeWidgetItem* item, QIcon::Mode mode)
{
    return item->icon(0).pixmap(QSize(16, 16), mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage TreeImage(int index)
{
    return CTabOptions::TreeImage(index).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST_F(TabOptionsTest, TreeListsEveryPageInOrderWithItsImages)
{
    CTabOptions tab(nullptr, Context());
    auto* tree = Find<QTreeWidget>(&tab, 1001);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->palette().color(QPalette::Base), QColor(250, 250, 245));
    for (int i = 0; i < CTabOptions::kImageCount; ++i)
        EXPECT_EQ(CTabOptions::TreeImage(i).size(), QSize(16, 16)) << "image " << i;

    std::vector<QTreeWidgetItem*> items;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        items.push_back(*it);
    // The counts must agree before the loop starts, because it indexes kTree by the position of
    // the item.
    ASSERT_EQ(items.size(), std::size(kTree));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TreeRow& row = kTree[i];
        const QTreeWidgetItem* item = items[i];
        SCOPED_TRACE(row.text);
        EXPECT_EQ(item->text(0), row.text);
        EXPECT_EQ(item->parent() ? item->parent()->text(0) : QString(), row.parent);
        EXPECT_EQ(IconImage(item, QIcon::Normal), TreeImage(row.image));
        EXPECT_EQ(IconImage(item, QIcon::Selected), TreeImage(row.selectedImage));
        COptionsPage* page = CTabOptions::PageOf(item);
        // typeid on a dereferenced null pointer throws, so the null check has to end the test
        // before the type is read.
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(std::type_index(typeid(*page)), row.page);
    }
    EXPECT_TRUE(items[0]->isExpanded());
    EXPECT_EQ(tab.Pages().size(), 16u);
}

TEST_F(TabOptionsTest, GeneralPageShowsFirstAndPickingAnItemSwitchesPages)
{
    CTabOptions tab(nullptr, Context());
    tab.resize(DialogUnits(tab.font()).ToPixels(303, 210));
    // isVisible is true only while the parents are shown too, so shownPages would find nothing
    // before this call.
    tab.show();
    auto* tree = Find<QTreeWidget>(&tab, 1001);
    auto* frame = Find<QGroupBox>(&tab, 1002);

    const auto shownPages = [&] {
        std::vector<COptionsPage*> shown;
        for (COptionsPage* page : tab.Pages())
            if (page->isVisible())
                shown.push_back(page);
        return shown;
    };
    auto* general = tab.FindPage<COptionsSVX>();
    EXPECT_EQ(shownPages(), std::vector<COptionsPage*>{general});
    // The hidden pages are checked as well: each one must already lie inside the frame before it
    // is picked. Both rectangles are relative to the widgets' parents, so the comparison counts on
    // page and frame sharing one.
    for (COptionsPage* page : tab.Pages())
        EXPECT_TRUE(frame->geometry().contains(page->geometry())) << typeid(*page).name();

    QTreeWidgetItem* benchmarks =
        tree->findItems(QStringLiteral("Benchmarks"), Qt::MatchExactly | Qt::MatchRecursive)[0];
    // visualItemRect answers in viewport coordinates, so the click goes to the viewport and not to
    // the tree itself. The Memory item below is picked through setCurrentItem instead, which
    // covers a change made without the mouse.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(benchmarks).center());
    EXPECT_EQ(shownPages(), std::vector<COptionsPage*>{tab.FindPage<COptionsBenchmarks>()});
    EXPECT_EQ(tab.CurrentPage(), tab.FindPage<COptionsBenchmarks>());

    QTreeWidgetItem* memory = tree->findItems(QStringLiteral("Memory"), Qt::MatchExactly | Qt::MatchRecursive)[0];
    tree->setCurrentItem(memory);
    EXPECT_EQ(shownPages(), std::vector<COptionsPage*>{tab.FindPage<COptionsMemory>()});
}

// One set of stored values and what the settings must hold once a tab has been built on them.
// testingTime counts days: the custom row's 30 manual hours divided by 24 give 1.25, and the
// 0.125, 0.25 and 0.5 of TimeSet 1, 2 and 3 are 3, 6 and 12 hours. A TimeSet of 0 in smart mode
// ends as 2.
struct StoredMode {
    const char* name;
    bool smart;
    bool burnIn;
    std::int32_t timeSet;
    std::int32_t manualHours;
    std::int32_t priorityClass;  // after the tab exists
    std::int32_t timeSetAfter;
    double testingTime;
    std::int32_t memoryPriority;  // slot 7
};

// Stored before the tab: PriorityClass 32, every module value 0, Memory's priority -1.
const StoredMode kStoredModes[] = {
    {"first start: smart, no time", true, false, 0, 0, 128, 2, 0.25, 0},
    {"smart and burn-in: smart wins", true, true, 3, 0, 128, 3, 0.5, 0},
    {"burn-in", false, true, 1, 0, 128, 1, 0.125, 15},
    {"custom keeps the stored values", false, false, 4, 30, 32, 4, 1.25, -1},
};

TEST_F(TabOptionsTest, CreatingTheTabAppliesTheStoredModeAndSettlesTheTestingTime)
{
    for (const StoredMode& mode : kStoredModes) {
        SCOPED_TRACE(mode.name);
        settings.SmartMode = mode.smart;
        settings.BurnInMode = mode.burnIn;
        settings.TimeSet = mode.timeSet;
        settings.TimeManualHrs = mode.manualHours;
        // The tab of the previous round has rewritten the settings, so each round sets them
        // afresh. The 32 and the -1 differ from what the two modes put there (128, and 0 or 15),
        // which makes an untouched value recognisable in the custom row.
        settings.PriorityClass = 32;
        settings.Modules = {};
        settings.Modules[7].Priority = -1;

        CTabOptions tab(nullptr, Context());
        EXPECT_EQ(settings.PriorityClass, mode.priorityClass);
        EXPECT_EQ(settings.TimeSet, mode.timeSetAfter);
        EXPECT_DOUBLE_EQ(settings.TestingTime, mode.testingTime);
        EXPECT_EQ(settings.Modules[7].Priority, mode.memoryPriority);
        // Smart and burn-in mode both switch slot 0 on, while the custom row keeps the 0 it was
        // given above.
        EXPECT_EQ(settings.Modules[0].Enabled, mode.smart || mode.burnIn ? 1 : 0);
    }
}

TEST_F(TabOptionsTest, ARunStartingWhileTheTabIsShownLocksTheShownPage)
{
    settings.SmartMode = false;
    // Slot 1 belongs to the Calculating Pi page picked below, as slot 7 belongs to Memory.
    settings.Modules[1].Enabled = 1;
    CTabOptions tab(nullptr, Context());
    tab.show();
    auto* tree = Find<QTreeWidget>(&tab, 1001);
    tree->setCurrentItem(tree->findItems(QStringLiteral("Calculating Pi"), Qt::MatchExactly | Qt::MatchRecursive)[0]);
    ASSERT_TRUE(Enabled(&tab, 1125));

    // The signal carries no value, so the flag must be set before it is emitted. The wait of up to
    // 3000 ms lets the page react later than the signal. Control 1126 is checked without a wait of
    // its own, so both controls have to change together.
    run.Running = true;
    emit events.RunStateChanged();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Enabled(&tab, 1125); }, 3000));
    EXPECT_FALSE(Enabled(&tab, 1126));

    run.Running = false;
    emit events.RunStateChanged();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Enabled(&tab, 1125); }, 3000));
    EXPECT_TRUE(Enabled(&tab, 1126));
}

TEST_F(TabOptionsTest, TheMainWindowsTabSettlesTheProcessRecordAtStartUp)
{
    const AppSettings saved = TheAppSettings();
    TheAppSettings() = AppSettings{};
    // The inner block ends the main window first, then the log window and the log behind it, all
    // before the saved settings come back. The values expected inside are those of the first row
    // of kStoredModes.
    TheAppSettings().ApplyDefaultSettings(TheProcessorInfo());  // a first start: no stored values
    {
        test::TempDir dir;
        EventLog log;
        CLogDlg logDlg(log, QString::fromStdString((dir / "SVX.Log").string()));
        test::ProcessContext process;
        CStovixDlg main(process.Context(), &logDlg);
        EXPECT_NE(main.Tabs()->OptionsPage()->FindPage<COptionsModules>(), nullptr);
        EXPECT_EQ(TheAppSettings().PriorityClass, 128);
        EXPECT_EQ(TheAppSettings().TimeSet, 2);
        EXPECT_DOUBLE_EQ(TheAppSettings().TestingTime, 0.25);
        EXPECT_EQ(TheAppSettings().Modules[0].Enabled, 1);
    }
    // The block above uses EXPECT throughout. A failing ASSERT in it would return before this line
    // and leave the changed settings to later tests.
    TheAppSettings() = saved;
}

}  // namespace
}  // namespace stovix
