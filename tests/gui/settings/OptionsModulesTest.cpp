/*
 * Drives the page that chooses the mode, the testing time and the process priority class. The
 * tests click, drag or type, then look at the shared settings record, the state of the controls
 * and the message boxes collected by the fixture. The reply to a question must be placed in answer
 * before the action, because the handler returns it while the action is still running. Building
 * the page already corrects a missing or unusable time choice, and showing it applies the smart
 * preset again, so many tests depend on whether a value is set before or after these steps.
 */
#include "OptionsFixture.h"

#include "core/strings/StringTable.h"
#include "gui/settings/OptionsModules.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace stovix {
namespace {

constexpr int kSmart = 1109;
constexpr int kBurnIn = 1111;
constexpr int kCustom = 1110;
constexpr int kManual = 1211;
constexpr int kHours = 1212;
constexpr int kPriority = 1113;
// 1207, 1208 and 1209 are the fixed times of 3, 6 and 12 hours. They are stored as parts of a day:
// 0.125, 0.25 and 0.5.
constexpr int kTimeControls[] = {1207, 1208, 1209, kManual, kHours};
constexpr int kAllControls[] = {kSmart, kBurnIn, kCustom, 1207, 1208, 1209, kManual, kHours, kPriority};

class OptionsModulesTest : public test::OptionsFixture {
protected:
    void Click(const QWidget& page, int id) { Find<QRadioButton>(&page, id)->click(); }
    QSlider* Priority(const QWidget& page) { return Find<QSlider>(&page, kPriority); }
    void ExpectTimeControlsEnabled(const QWidget& page, bool enabled)
    {
        for (int id : kTimeControls)
            EXPECT_EQ(Enabled(&page, id), enabled) << id;
    }
};

TEST_F(OptionsModulesTest, ModeButtonsApplyTheirPresets)
{
    UseCustomMode();
    // Emptied so that a preset applied by mistake while the page is built would show up as a
    // difference.
    settings.Modules = {};
    COptionsModules page(Context());
    ASSERT_TRUE(Checked(&page, kCustom));
    EXPECT_TRUE(Priority(page)->isEnabled());
    EXPECT_EQ(settings.Modules, decltype(settings.Modules){}) << "custom mode applies no preset";

    // The expected record comes from the same preset function run on a copy. This proves that the
    // click applies the preset and changes nothing else, not which values the preset contains.
    AppSettings smart = settings;
    smart.SmartMode = true;
    smart.ApplySmartPreset(cpu);
    Click(page, kSmart);
    EXPECT_EQ(settings, smart);
    EXPECT_FALSE(Priority(page)->isEnabled());
    ExpectTimeControlsEnabled(page, true);

    // Copied after the smart click, because the burn-in preset is applied on top of what smart
    // mode left behind.
    AppSettings burnIn = settings;
    burnIn.SmartMode = false;
    burnIn.BurnInMode = true;
    burnIn.ApplyBurnInPreset(cpu);
    Click(page, kBurnIn);
    EXPECT_EQ(settings, burnIn);
    EXPECT_EQ(settings.Modules[7].Priority, 15);
    EXPECT_FALSE(Priority(page)->isEnabled());

    Click(page, kCustom);
    EXPECT_FALSE(settings.SmartMode);
    EXPECT_FALSE(settings.BurnInMode);
    EXPECT_EQ(settings.Modules, burnIn.Modules) << "custom keeps what the last preset set";
    EXPECT_TRUE(Priority(page)->isEnabled());
    ExpectTimeControlsEnabled(page, true);
}

// One drag of the priority slider: where the handle is dropped, how a question would be answered,
// whether one is expected, and the class and handle position that result.
struct PriorityMove {
    const char* name;
    int position;
    QMessageBox::StandardButton answer;
    bool asked;
    // The numbers do not rise with the priority: normal is 32 and idle is 64. Only the slider
    // positions are in order, from 1 for realtime to 4 for idle.
    std::int32_t priorityClass;
    int positionAfter;
};

// Answering No does not bring back the class from before the drag. It starts at 32 and ends at
// 128, so the handle rests at position 2, one step below realtime.
const PriorityMove kPriorityMoves[] = {
    {"realtime, answered Yes", 1, QMessageBox::Yes, true, 256, 1},
    {"realtime, answered No", 1, QMessageBox::No, true, 128, 2},
    {"high", 2, QMessageBox::Ok, false, 128, 2},
    {"normal", 3, QMessageBox::Ok, false, 32, 3},
    {"idle", 4, QMessageBox::Ok, false, 64, 4},
};

TEST_F(OptionsModulesTest, PriorityClassSliderAsksBeforeRealtime)
{
    UseCustomMode();
    for (const PriorityMove& move : kPriorityMoves) {
        SCOPED_TRACE(move.name);
        // Each pass starts from normal, position 3. The "normal" row therefore drops the handle
        // where it already was.
        settings.PriorityClass = 32;
        COptionsModules page(Context());
        boxes.clear();
        answer = move.answer;
        Drag(Priority(page), move.position);
        EXPECT_EQ(settings.PriorityClass, move.priorityClass);
        EXPECT_EQ(Priority(page)->value(), move.positionAfter);
        // Must stop the test on a mismatch, since boxes[0] is read below.
        ASSERT_EQ(boxes.size(), move.asked ? 1u : 0u);
        if (move.asked) {
            EXPECT_EQ(boxes[0].text.toStdString(), LoadString(129));
            EXPECT_EQ(boxes[0].text,
                      "Caution: Your system might become unstable in Realtime priority class\n"
                      "Do you want to continue?");
            EXPECT_EQ(boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
        }
    }
}

TEST_F(OptionsModulesTest, TheArrowKeysMoveThePriorityClassToo)
{
    UseCustomMode();
    // The keys walk from position 2 to 3, back to 2 and on to 1. Only the last step asks, and No
    // returns the handle to 2, so three keys give one message.
    settings.PriorityClass = 128;
    COptionsModules page(Context());
    page.show();
    answer = QMessageBox::No;
    QTest::keyClick(Priority(page), Qt::Key_Down);
    EXPECT_EQ(settings.PriorityClass, 32) << "down is towards idle";
    QTest::keyClick(Priority(page), Qt::Key_Up);
    QTest::keyClick(Priority(page), Qt::Key_Up);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(settings.PriorityClass, 128);
    EXPECT_EQ(Priority(page)->value(), 2);
}

struct TimeChoice {
    int id;
    std::int32_t timeSet;
    // In days: the 30 manual hours used below give 30 / 24 = 1.25.
    double testingTime;
};

TEST_F(OptionsModulesTest, TimeChoicesSetTheTestingTime)
{
    // Manual needs hours above zero, or choosing it would be refused with a message.
    settings.TimeManualHrs = 30;
    COptionsModules page(Context());
    EXPECT_TRUE(Checked(&page, 1208)) << "no stored choice means 6 hours";
    EXPECT_EQ(settings.TimeSet, 2);
    EXPECT_EQ(Find<QLineEdit>(&page, kHours)->text(), "30");

    // 1208 comes last because it is checked from the start, and a click on it would change nothing
    // then.
    for (const TimeChoice& choice : {TimeChoice{1207, 1, 0.125}, TimeChoice{1209, 3, 0.5}, TimeChoice{kManual, 4, 1.25},
                                     TimeChoice{1208, 2, 0.25}}) {
        Click(page, choice.id);
        EXPECT_EQ(settings.TimeSet, choice.timeSet) << choice.id;
        EXPECT_DOUBLE_EQ(settings.TestingTime, choice.testingTime) << choice.id;
    }
}

TEST_F(OptionsModulesTest, TypedHoursAreTheTestingTimeWhileManualIsChosen)
{
    settings.TimeSet = 4;
    settings.TimeManualHrs = 5;
    COptionsModules page(Context());
    page.show();
    auto* hours = Find<QLineEdit>(&page, kHours);
    // Building the page is enough to derive the testing time from the stored hours.
    EXPECT_DOUBLE_EQ(settings.TestingTime, 5.0 / 24);

    hours->clear();
    QTest::keyClicks(hours, QStringLiteral("3x0"));
    EXPECT_EQ(hours->text(), "30") << "only digits can be typed";
    EXPECT_EQ(settings.TimeManualHrs, 30);
    EXPECT_DOUBLE_EQ(settings.TestingTime, 1.25);

    // An empty box is no testing time: the hours in effect stay while the user types.
    hours->clear();
    EXPECT_EQ(settings.TimeManualHrs, 30);
    EXPECT_DOUBLE_EQ(settings.TestingTime, 1.25);

    // With a fixed choice the typed hours wait for "Manual".
    Click(page, 1209);
    // The box is still empty from the clear above, so this key makes 2 hours, not 302. The time in
    // effect stays at 12 / 24 = 0.5 until Manual is clicked.
    QTest::keyClicks(hours, QStringLiteral("2"));
    EXPECT_EQ(settings.TimeManualHrs, 2);
    EXPECT_DOUBLE_EQ(settings.TestingTime, 0.5);
    Click(page, kManual);
    EXPECT_DOUBLE_EQ(settings.TestingTime, 2.0 / 24);
}

struct TypedHours {
    const char* typed;
    std::int32_t hours;
    const char* shown;
};

TEST_F(OptionsModulesTest, HoursBeyondWhatTheSettingHoldsAreCappedNotZero)
{
    // The cap is the largest 32-bit signed number. The cases sit on it, one above it and far
    // beyond it.
    const TypedHours cases[] = {
        {"30", 30, "30"},
        {"2147483647", 2147483647, "2147483647"},
        {"2147483648", 2147483647, "2147483647"},
        {"99999999999999", 2147483647, "2147483647"},
    };
    settings.TimeSet = 4;
    settings.TimeManualHrs = 1;
    COptionsModules page(Context());
    page.show();
    auto* hours = Find<QLineEdit>(&page, kHours);
    for (const TypedHours& entry : cases) {
        SCOPED_TRACE(entry.typed);
        // Clearing leaves the earlier hours in effect, so each case has to bring in its own value
        // by typing.
        hours->clear();
        QTest::keyClicks(hours, QString::fromLatin1(entry.typed));
        EXPECT_EQ(settings.TimeManualHrs, entry.hours);
        EXPECT_EQ(hours->text(), entry.shown) << "the box shows the hours in effect";
        EXPECT_DOUBLE_EQ(settings.TestingTime, entry.hours / 24.0);
    }
}

// A run of no time "finishes" at once: a testing time of zero is refused where it would be entered.
TEST_F(OptionsModulesTest, AZeroTestingTimeIsRefusedWhereItIsEntered)
{
    settings.TimeSet = 4;
    settings.TimeManualHrs = 5;
    {
        COptionsModules page(Context());
        page.show();
        auto* hours = Find<QLineEdit>(&page, kHours);
        // The typed 0 replaces the 5. Without the selection the box would hold 50, which is a
        // valid time.
        hours->selectAll();
        QTest::keyClicks(hours, QStringLiteral("0"));
        EXPECT_TRUE(boxes.empty()) << "nothing is said while the user types";
        // Return ends the entry, and only then is the zero refused.
        QTest::keyClick(hours, Qt::Key_Return);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, COptionsModules::kNoHoursText);
        EXPECT_EQ(hours->text(), "5") << "the hours in effect come back";
        EXPECT_EQ(settings.TimeManualHrs, 5);
        EXPECT_DOUBLE_EQ(settings.TestingTime, 5.0 / 24);
        // The box now holds the restored 5, so this second Return has nothing to refuse.
        QTest::keyClick(hours, Qt::Key_Return);
        EXPECT_EQ(boxes.size(), 1u) << "what was not typed is not refused again";
    }

    // At the first start there are no manual hours: "Manual" says so, the time chosen before stays
    // and the hours box takes the focus.
    boxes.clear();
    settings.TimeSet = 2;
    settings.TimeManualHrs = 0;
    COptionsModules page(Context());
    page.show();
    // A widget has the keyboard focus only in an active window, so the focus check below would
    // fail without this.
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    Click(page, kManual);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, COptionsModules::kNoHoursText);
    EXPECT_TRUE(Checked(&page, 1208));
    EXPECT_FALSE(Checked(&page, kManual));
    EXPECT_EQ(settings.TimeSet, 2);
    EXPECT_DOUBLE_EQ(settings.TestingTime, 0.25);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Find<QLineEdit>(&page, kHours)->hasFocus(); }));

    // Typed hours make "Manual" a choice.
    QTest::keyClicks(Find<QLineEdit>(&page, kHours), QStringLiteral("2"));
    Click(page, kManual);
    EXPECT_EQ(settings.TimeSet, 4);
    EXPECT_DOUBLE_EQ(settings.TestingTime, 2.0 / 24);
}

TEST_F(OptionsModulesTest, AStoredManualTimeOfNoHoursStartsAsSixHours)
{
    // Both values are set before the page is built, and the page is never shown. The fallback to
    // choice 2, 6 / 24 = 0.25, therefore happens during construction.
    settings.TimeSet = 4;
    settings.TimeManualHrs = 0;
    COptionsModules page(Context());
    EXPECT_TRUE(Checked(&page, 1208));
    EXPECT_EQ(settings.TimeSet, 2);
    EXPECT_DOUBLE_EQ(settings.TestingTime, 0.25);
    EXPECT_TRUE(boxes.empty()) << "nothing to say before the window shows";
}

TEST_F(OptionsModulesTest, ChoosingAPresetMovesTheLockedSliderToItsClass)
{
    for (const int preset : {kSmart, kBurnIn}) {
        SCOPED_TRACE(preset);
        // The pass before left its preset switched on, and the drag below needs an unlocked
        // slider.
        UseCustomMode();
        settings.PriorityClass = 32;
        COptionsModules page(Context());
        page.show();
        // Moves the handle to idle first, so that its return to position 2 can only come from the
        // preset.
        Drag(Priority(page), 4);
        ASSERT_EQ(settings.PriorityClass, 64);

        Click(page, preset);
        EXPECT_EQ(settings.PriorityClass, 128);
        EXPECT_EQ(Priority(page)->value(), 2) << "the slider shows the class in effect";
        EXPECT_FALSE(Priority(page)->isEnabled());
    }
}

TEST_F(OptionsModulesTest, EverythingIsLockedDuringARunAndOfferedAgainAfterIt)
{
    for (bool smart : {true, false}) {
        SCOPED_TRACE(smart ? "smart" : "custom");
        settings.SmartMode = smart;
        COptionsModules page(Context());
        // Set between building and showing, so the lock has to be picked up when the page shows.
        run.Running = true;
        page.show();
        for (int id : kAllControls)
            EXPECT_FALSE(Enabled(&page, id)) << id;

        run.Running = false;
        page.SyncControls();
        for (int id : {kSmart, kBurnIn, kCustom})
            EXPECT_TRUE(Enabled(&page, id)) << id;
        ExpectTimeControlsEnabled(page, true);
        // After the run the slider is free in custom mode only. In smart mode the preset decides
        // the class.
        EXPECT_EQ(Priority(page)->isEnabled(), !smart);
    }
}

TEST_F(OptionsModulesTest, SmartModeIsAppliedAgainWheneverThePageShows)
{
    COptionsModules page(Context());
    // Spoiled after the page is built, so that only showing it can bring the preset values back.
    // The mode is the one from the fixture's defaults.
    settings.Modules[0] = {};
    settings.PriorityClass = 64;
    page.show();
    EXPECT_EQ(settings.Modules[0].Enabled, 1);
    EXPECT_EQ(settings.PriorityClass, 128);
    EXPECT_EQ(Priority(page)->value(), 2);
}

}  // namespace
}  // namespace stovix
