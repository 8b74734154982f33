/*
 * Checks the option page of each module: its layout, which controls can be used, what they show
 * and what they write. A test puts values into the fixture's settings, cpu and run records, builds
 * a page over them, shows it and compares the controls, mostly as the list of flags from Usable.
 * The page works on those same records, so values are set before it is built, or SyncControls is
 * called after a later change. Rows with a test get editable pages; rows without one get pages
 * that stay disabled.
 */
#include "OptionsFixture.h"

#include "gui/settings/OptionsModulePage.h"

#include <QCheckBox>
#include <QTest>

namespace stovix {
namespace {

class ModulePagesTest : public test::OptionsFixture {
protected:
    // The base constructor has already applied the default settings, so the mode set here is not
    // overwritten. Without it the controls could be locked by a preset.
    ModulePagesTest() { UseCustomMode(); }

    // The pages of the modules with a test (full pages), or of those without (inactive pages).
    static std::vector<const ModuleRow*> Rows(bool withTest)
    {
        std::vector<const ModuleRow*> rows;
        // The loop variable must be a reference: the pointers collected here are to outlive the
        // loop and point at the table's own rows.
        for (const ModuleRow& row : kModuleRows)
            if (row.Slot().hasTest == withTest)
                rows.push_back(&row);
        return rows;
    }
    // The four processor boxes have consecutive ids, so box 0 to 3 is an offset from the first.
    static int ProcessorId(const ModuleRow& row, int box) { return row.firstProcessorId + box; }
    static QSlider* Slider(const QWidget& page, const ModuleRow& row) { return Find<QSlider>(&page, row.sliderId); }

    // Which of the slider and the four processor boxes can be used.
    static std::vector<bool> Usable(const QWidget& page, const ModuleRow& row)
    {
        // Element 0 is the slider and elements 1 to 4 are the processor boxes: {true, true, false,
        // false, false} means the slider and the first box only.
        std::vector<bool> usable{Enabled(&page, row.sliderId)};
        for (int k = 0; k < 4; ++k)
            usable.push_back(Enabled(&page, ProcessorId(row, k)));
        return usable;
    }
};

TEST_F(ModulePagesTest, EveryPageHasTheFamilyLayoutWithItsOwnIds)
{
    for (const ModuleRow& row : kModuleRows) {
        COptionsModulePage page(row, Context());
        SCOPED_TRACE(row.optionTitle);
        EXPECT_EQ(Find<QCheckBox>(&page, row.enabledId)->text(), "&Enabled");
        EXPECT_EQ(Slider(page, row)->minimum(), 1);
        EXPECT_EQ(Slider(page, row)->maximum(), 5);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(Find<QCheckBox>(&page, ProcessorId(row, k))->text(), QStringLiteral("Processor &%1").arg(k + 1));
    }
    // Keeps the tests that loop over these rows from passing because the list is empty.
    EXPECT_EQ(Rows(true).size(), 6u);
}

TEST_F(ModulePagesTest, TheProcessorCountDecidesWhichBoxesCanBeTicked)
{
    // Counts from 1 to 4 free that many boxes. With 0, or with more than 4, no box can be ticked,
    // but the slider, the first flag, stays usable.
    const std::pair<int, std::vector<bool>> counts[] = {
        {0, {true, false, false, false, false}},  {1, {true, true, false, false, false}},
        {2, {true, true, true, false, false}},    {3, {true, true, true, true, false}},
        {4, {true, true, true, true, true}},      {5, {true, false, false, false, false}},
        {16, {true, false, false, false, false}},
    };
    for (const ModuleRow* row : Rows(true)) {
        // The order is enabled, processors, priority. Boxes 2 and 3 are stored as ticked, so with
        // two processors or fewer the page has to show a tick in a disabled box.
        settings.Modules[static_cast<std::size_t>(row->slot)] = {1, {0, 0, 1, 1}, 0};
        for (const auto& [count, usable] : counts) {
            SCOPED_TRACE(std::string(row->optionTitle) + ", processors: " + std::to_string(count));
            cpu.availableProcessors = count;
            COptionsModulePage page(*row, Context());
            page.show();
            EXPECT_EQ(Usable(page, *row), usable);
            EXPECT_TRUE(Checked(&page, ProcessorId(*row, 2))) << "a disabled box still shows its value";
            EXPECT_FALSE(Checked(&page, ProcessorId(*row, 1)));
        }
    }
}

TEST_F(ModulePagesTest, FullPagesAreLockedInSmartAndBurnInModeAndDuringARun)
{
    const std::vector<bool> none(5, false);
    const char* locks[] = {"smart", "burn-in", "run"};
    for (const ModuleRow* row : Rows(true)) {
        settings.Modules[static_cast<std::size_t>(row->slot)] = {1, {1, 1, 0, 0}, 1};
        for (const char* lock : locks) {
            SCOPED_TRACE(std::string(row->optionTitle) + ", " + lock);
            // These compare pointers, not text. That works because lock is copied from the same
            // array, and it makes exactly one of the three conditions true in each pass.
            settings.SmartMode = lock == locks[0];
            settings.BurnInMode = lock == locks[1];
            run.Running = lock == locks[2];
            COptionsModulePage page(*row, Context());
            page.show();
            EXPECT_EQ(Usable(page, *row), none);
            EXPECT_FALSE(Enabled(&page, row->enabledId));
            EXPECT_TRUE(Checked(&page, row->enabledId)) << "the values are still shown";
            // The slider shows the priority plus 3, so the stored 1 appears at position 4.
            EXPECT_EQ(Slider(page, *row)->value(), 4);

            // Custom mode outside a run: usable again.
            UseCustomMode();
            run.Running = false;
            // The page is already on screen, so the changed records reach its controls through
            // this call. The fixture has two processors, which frees the slider and the first two
            // boxes.
            page.SyncControls();
            EXPECT_EQ(Usable(page, *row), (std::vector<bool>{true, true, true, false, false}));
            EXPECT_TRUE(Enabled(&page, row->enabledId));
        }
    }
}

TEST_F(ModulePagesTest, EachControlWritesOnlyItsOwnValue)
{
    for (const ModuleRow* row : Rows(true)) {
        SCOPED_TRACE(row->optionTitle);
        const std::size_t slot = static_cast<std::size_t>(row->slot);
        settings.Modules[slot] = {1, {1, 0, 0, 0}, 0};
        COptionsModulePage page(*row, Context());
        page.show();
        // Copied after the page is shown, so only the edits below count. Each step changes one
        // field here and compares the whole record, which exposes a write to any other field.
        AppSettings expected = settings;

        Find<QCheckBox>(&page, ProcessorId(*row, 1))->click();
        expected.Modules[slot].Processors[1] = 1;
        EXPECT_EQ(settings, expected);
        Find<QCheckBox>(&page, ProcessorId(*row, 0))->click();
        expected.Modules[slot].Processors[0] = 0;
        EXPECT_EQ(settings, expected);
        EXPECT_TRUE(Enabled(&page, ProcessorId(*row, 0))) << "clearing a box locks nothing";

        // Positions 1 to 5 stand for priorities -2 to 2. The slider starts at 3 for the stored 0,
        // so even the first drag moves it.
        for (int position = 1; position <= 5; ++position) {
            Drag(Slider(page, *row), position);
            expected.Modules[slot].Priority = position - 3;
            EXPECT_EQ(settings, expected) << "position " << position;
        }

        // Clearing this box locks the slider and the processor boxes but not the box itself. The
        // second click depends on that, since click() does nothing on a disabled button.
        Find<QCheckBox>(&page, row->enabledId)->click();
        expected.Modules[slot].Enabled = 0;
        EXPECT_EQ(settings, expected);
        EXPECT_EQ(Usable(page, *row), std::vector<bool>(5, false));
        Find<QCheckBox>(&page, row->enabledId)->click();
        expected.Modules[slot].Enabled = 1;
        EXPECT_EQ(settings, expected);
        EXPECT_EQ(Usable(page, *row), (std::vector<bool>{true, true, true, false, false}));
    }
}

TEST_F(ModulePagesTest, PrioritiesBeyondTheSliderShowAtItsNearerEnd)
{
    const ModuleRow& memory = kModuleRows[7];
    // Priority 2 fits exactly, as 2 + 3 = 5. Priority 15 would need position 18 and stops at 5;
    // -15 would need -12 and stops at 1. The record must keep 15, not the 2 that the slider can
    // express.
    for (const auto& [priority, position] : {std::pair{15, 5}, std::pair{2, 5}, std::pair{-2, 1}, std::pair{-15, 1}}) {
        settings.Modules[7].Priority = priority;
        COptionsModulePage page(memory, Context());
        page.SyncControls();
        EXPECT_EQ(Slider(page, memory)->value(), position) << priority;
        EXPECT_EQ(settings.Modules[7].Priority, priority) << "showing changes nothing";
    }
}

// Their "&Enabled" box is disabled too: a box that could be ticked would promise a module that
// does not exist here.
TEST_F(ModulePagesTest, PagesWithoutATestNeverTouchTheirSlot)
{
    for (const ModuleRow* row : Rows(false)) {
        SCOPED_TRACE(row->optionTitle);
        // Everything is stored as switched on, so an unticked box below cannot come from the
        // record.
        settings.Modules[static_cast<std::size_t>(row->slot)] = {1, {1, 1, 1, 1}, 2};
        const AppSettings before = settings;
        COptionsModulePage page(*row, Context());
        page.show();
        EXPECT_EQ(Usable(page, *row), std::vector<bool>(5, false));
        EXPECT_FALSE(Enabled(&page, row->enabledId));
        EXPECT_FALSE(Checked(&page, row->enabledId));

        QTest::mouseClick(Find<QCheckBox>(&page, row->enabledId), Qt::LeftButton);
        // Drag uses the slider's setters, which work on a disabled widget too. The handle can
        // therefore move here, and the record still has to stay as it was.
        Drag(Slider(page, *row), 1);
        EXPECT_EQ(settings, before);
        EXPECT_FALSE(Checked(&page, row->enabledId));
        EXPECT_EQ(Usable(page, *row), std::vector<bool>(5, false));
    }
}

TEST_F(ModulePagesTest, TheMmxPageIsLockedWithoutMmx)
{
    const ModuleRow& mmx = kModuleRows[9];
    settings.Modules[9] = {1, {1, 1, 0, 0}, 0};
    for (bool hasMmx : {false, true}) {
        SCOPED_TRACE(hasMmx ? "with MMX" : "without MMX");
        cpu.hasMMX = hasMmx;
        COptionsModulePage page(mmx, Context());
        page.show();
        // Without MMX the box is shown unticked although the record holds 1. That is display only,
        // and the stored value is checked after both passes.
        EXPECT_EQ(Checked(&page, mmx.enabledId), hasMmx);
        EXPECT_EQ(Enabled(&page, mmx.enabledId), hasMmx);
        EXPECT_EQ(Usable(page, mmx), (std::vector<bool>{hasMmx, hasMmx, hasMmx, false, false}));
    }
    EXPECT_EQ(settings.Modules[9].Enabled, 1) << "the page itself writes nothing";

    // The rule belongs to the MMX page only.
    cpu.hasMMX = false;
    COptionsModulePage memory(kModuleRows[7], Context());
    settings.Modules[7].Enabled = 1;
    memory.show();
    EXPECT_TRUE(Enabled(&memory, kModuleRows[7].enabledId));
}

TEST_F(ModulePagesTest, AnEditIsAnnouncedOnceTheSettingHoldsIt)
{
    // The Diagnostic tab shows a module's row from what the announcement finds in the record.
    UseCustomMode();
    const ModuleRow& row = *Rows(true).front();
    const auto slot = static_cast<std::size_t>(row.slot);
    // Starts at 0 so that the click stores 1. An announcement sent before the write would record
    // 0.
    settings.Modules[slot].Enabled = 0;
    COptionsModulePage page(row, Context());
    std::vector<int> enabledWhenAnnounced;
    // Ends the connection when it is destroyed. It is declared after the vector, so it goes first
    // and the lambda cannot run on a vector that is gone.
    QObject scope;
    QObject::connect(&events, &AppEvents::SettingsChanged, &scope,
                     [&] { enabledWhenAnnounced.push_back(settings.Modules[slot].Enabled); });

    Find<QCheckBox>(&page, row.enabledId)->click();
    // The announcement may come through the event loop, so the test waits up to two seconds for it
    // and then judges the last value seen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !enabledWhenAnnounced.empty(); }, 2000));
    EXPECT_EQ(enabledWhenAnnounced.back(), 1);
}

}  // namespace
}  // namespace stovix
