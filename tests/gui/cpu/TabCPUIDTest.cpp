/*
 * Tests the processor page by building it from hand-made ProcessorInfo records, so the expected
 * texts do not depend on the machine. The page takes the record in its constructor, and most
 * checks then read a label back by its control number through Value. Further tests lay the page
 * out at its real size to check the cache cells, and click the button that opens the feature flags
 * dialog.
 */
#include "core/cpu/ProcessorInfo.h"
#include "gui/cpu/FeatureFlags.h"
#include "gui/cpu/TabCPUID.h"
#include "gui/kit/DialogUnits.h"
#include "gui/kit/Label.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

namespace stovix {
namespace {

// A Pentium III as start-up would have recorded it.
ProcessorInfo PentiumIII()
{
    ProcessorInfo info;
    info.totalProcessors = 4;
    info.availableProcessors = 2;
    info.family = 6;
    info.model = 8;
    info.stepping = 3;
    info.type = 0;
    info.vendor = 0;
    info.processorName = "Intel Pentium III (Coppermine)";
    info.processorCode = 21;
    info.clock = 733.333f;
    info.serialNumber = "0000-0683-7F3C-1A2B-0000-0000";
    // Twelve texts in four groups of size, ways and line size: first-level data, first-level
    // instructions, second level, third level. The position alone decides which label shows a
    // text.
    info.cacheTexts = {"16 KB",  "4 ways", "32 Bytes", "15 KB",   "2 ways", "16 Bytes",
                       "256 KB", "8 ways", "64 Bytes", "2048 KB", "8 ways", "32 Bytes"};
    // Agrees with the fields above: the hex digits 6, 8 and 3 are family, model and stepping.
    info.signature = 0x00000683;
    return info;
}

QString Value(const CTabCPUID& tab, int id)
{
    CLabel* label = tab.ValueLabel(id);
    // A missing label becomes a readable text, so the comparison fails with the control number
    // instead of dereferencing null.
    return label ? label->text() : QStringLiteral("<no label %1>").arg(id);
}

TEST(TabCPUID, EveryLabelShowsItsFieldInItsFormat)
{
    const CTabCPUID tab(nullptr, PentiumIII());
    // The first three cache rows step by 3 from column to column, as in 1020, 1023, 1026, while
    // the third level uses the consecutive numbers 1030 to 1032.
    const std::pair<int, const char*> expected[] = {
        {1008, "4"},          {1009, "2"},
        {1011, "6"},          {1012, "8"},
        {1013, "3"},          {1014, "Intel Pentium III (Coppermine)"},
        {1015, "Intel"},      {1016, "OEM"},
        {1017, "21"},         {1018, "0000-0683-7F3C-1A2B-0000-0000"},
        {1019, "733.33 MHz"}, {1020, "16 KB"},
        {1023, "4 ways"},     {1026, "32 Bytes"},  // L1 data: size, ways, line
        {1021, "15 KB"},      {1024, "2 ways"},
        {1027, "16 Bytes"},  // L1 instructions
        {1022, "256 KB"},     {1025, "8 ways"},
        {1028, "64 Bytes"},  // L2
        {1030, "2048 KB"},    {1031, "8 ways"},
        {1032, "32 Bytes"},  // L3
    };
    for (const auto& [id, text] : expected)
        EXPECT_EQ(Value(tab, id), QString::fromUtf8(text)) << id;
}

TEST(TabCPUID, ValueLabelsShareTheLookAndTheCountHasItsOwnBackground)
{
    const CTabCPUID tab(nullptr, PentiumIII());
    for (int id = 1008; id <= 1032; ++id) {
        if (id == 1010 || id == 1029)
            continue;
        const CLabel* label = tab.ValueLabel(id);
        ASSERT_NE(label, nullptr) << id;
        EXPECT_EQ(label->BkColor(), id == 1008 ? QColor(255, 251, 240) : QColor(255, 255, 240)) << id;
        EXPECT_EQ(label->TextColor(), QColor(125, 135, 125)) << id;
        EXPECT_TRUE(label->font().bold()) << id;
        EXPECT_EQ(label->frameShadow(), QFrame::Sunken) << id;
        EXPECT_NE(label->frameShape(), QFrame::NoFrame) << id;
    }
    auto* button = qobject_cast<QPushButton*>(FindControl(&tab, 1010));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Feature flags");
}

TEST(TabCPUID, VendorAndTypeShowTheirNames)
{
    // The codes -1 and 4 lie just outside the known range 0 to 3 on either side.
    const std::pair<int, const char*> vendors[] = {{0, "Intel"}, {1, "AMD"},      {2, "Cyrix"},
                                                   {3, "IDT"},   {-1, "Unknown"}, {4, "Unknown"}};
    for (const auto& [code, name] : vendors) {
        ProcessorInfo info;
        info.vendor = code;
        EXPECT_EQ(Value(CTabCPUID(nullptr, info), 1015), name) << code;
    }
    const std::pair<int, const char*> types[] = {{0, "OEM"}, {1, "Overdrive"}, {2, "Dual"}, {3, "Unknown"}};
    for (const auto& [type, name] : types) {
        ProcessorInfo info;
        info.type = type;
        EXPECT_EQ(Value(CTabCPUID(nullptr, info), 1016), name) << type;
    }
}

TEST(TabCPUID, ClockAndCacheEdgeCases)
{
    struct Case {
        const char* what;
        float clock;
        const char* text;
    };
    // No time-stamp counter: the probe's default; no performance counter: nothing measured.
    const Case clocks[] = {{"default clock", 100.0f, "100.00 MHz"},
                           {"no counter", 0.0f, "0.00 MHz"},
                           {"rounding", 2599.996f, "2600.00 MHz"}};
    // The clock is rounded to two decimals, not cut off: 2599.996 becomes 2600.00, where
    // truncation would give 2599.99.
    for (const Case& c : clocks) {
        ProcessorInfo info;
        info.clock = c.clock;
        EXPECT_EQ(Value(CTabCPUID(nullptr, info), 1019), c.text) << c.what;
    }

    // A unified first level shows in the data row only; no second level leaves its row empty.
    ProcessorInfo unified;
    unified.serialNumber = "Not Available";
    // Only the first group is given; the nine texts left out must appear as empty labels.
    unified.cacheTexts = {"8 KB", "4 ways", "16 Bytes"};
    const CTabCPUID tab(nullptr, unified);
    EXPECT_EQ(Value(tab, 1018), "Not Available");
    EXPECT_EQ(Value(tab, 1020), "8 KB");
    for (int id : {1021, 1024, 1027, 1022, 1025, 1028, 1030, 1031, 1032})
        EXPECT_EQ(Value(tab, id), "") << id;
}

TEST(TabCPUID, TheFourCacheRowsFitTheirGroupAndThePage)
{
    // The tab as the main window holds it: a tab control of 307 by 230 dialog units.
    QTabWidget tabs;
    // The font has to be set first, because the next line converts dialog units to pixels with it.
    tabs.setFont(DialogUnits::DialogFont());
    tabs.resize(DialogUnits(tabs.font()).ToPixels(307, 230));
    auto* tab = new CTabCPUID(nullptr, PentiumIII());
    tabs.addTab(tab, QStringLiteral(" CPUID "));
    tabs.show();

    const QGroupBox* group = nullptr;
    for (const QGroupBox* box : tab->findChildren<QGroupBox*>())
        if (box->title() == "Cache")
            group = box;
    ASSERT_NE(group, nullptr);
    std::vector<QRect> cells;
    for (int id : {1020, 1023, 1026, 1021, 1024, 1027, 1022, 1025, 1028, 1030, 1031, 1032}) {
        // geometry() is relative to the parent widget, so comparing a cell with the group box
        // works only while both are direct children of the same widget.
        const QRect cell = tab->ValueLabel(id)->geometry();
        EXPECT_TRUE(group->geometry().contains(cell)) << id;
        // Each cell is compared with the ones before it, which covers every pair once.
        for (const QRect& other : cells)
            EXPECT_FALSE(cell.intersects(other)) << id;
        cells.push_back(cell);
    }
    EXPECT_LE(group->geometry().bottom(), tab->height());
}

TEST(TabCPUID, DisplayFamilyAndModelAreTheTooltipsOfFamilyAndModel)
{
    struct Case {
        std::uint32_t signature;
        const char* family;
        const char* model;
    };
    // The extended family sits in bits 20 to 27 and the extended model in bits 16 to 19. For
    // 0x00b00f21 that gives 15 + 11 = 26 and 2 + 16 x 0 = 2; for 0x000906ea it gives 6 + 0 = 6 and
    // 14 + 16 x 9 = 158.
    const Case cases[] = {
        {0x00b00f21, "Display family 26 (family 15 + extended family 11)",
         "Display model 2 (model 2 + 16 x extended model 0)"},
        {0x000906ea, "Display family 6 (family 6 + extended family 0)",
         "Display model 158 (model 14 + 16 x extended model 9)"},
        {0x00000543, "Display family 5 (family 5 + extended family 0)",
         "Display model 4 (model 4 + 16 x extended model 0)"},
    };
    for (const Case& c : cases) {
        ProcessorInfo info;
        info.signature = c.signature;
        // The record holds only the 4-bit base values, so the extended parts in the tooltips have
        // to come from the signature.
        info.family = static_cast<int>((c.signature >> 8) & 0xf);
        info.model = static_cast<int>((c.signature >> 4) & 0xf);
        const CTabCPUID tab(nullptr, info);
        EXPECT_EQ(tab.ValueLabel(1011)->toolTip(), c.family);
        EXPECT_EQ(tab.ValueLabel(1012)->toolTip(), c.model);
    }
}

TEST(TabCPUID, FeatureFlagsButtonShowsTheDialogModallyUntilItCloses)
{
    CTabCPUID tab(nullptr, PentiumIII());
    tab.show();
    QString title;
    bool wasModal = false;
    // Queued before the click because the click does not return while the modal dialog is open.
    // The timer fires inside the dialog's own event loop, notes its state and presses control 1 to
    // close it; without that the test would hang.
    QTimer::singleShot(0, &tab, [&] {
        auto* dialog = qobject_cast<CFeatureFlags*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        wasModal = dialog->isModal();
        qobject_cast<QPushButton*>(FindControl(dialog, 1))->click();
    });
    qobject_cast<QPushButton*>(FindControl(&tab, 1010))->click();
    EXPECT_EQ(title, "Feature flags...");
    EXPECT_TRUE(wasModal);
    // The click has returned by now, so no modal window may be left.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace stovix
