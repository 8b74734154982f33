/*
 * Tests the feature flags dialog by handing it a detector function that returns a chosen bit word
 * and a list of instruction set names. The dialog runs the detector on a worker thread and fills
 * its list and verdict labels later through the event loop, so a test has to pass WaitFilled
 * before it reads a row or a verdict. The word decides the first 26 rows and the verdicts, the
 * names decide the rows below the heading. A detector that throws, a dialog closed early and the
 * real processor have tests of their own.
 */
#include "core/cpu/FeatureBits.h"
#include "core/cpu/FeatureFlagRows.h"
#include "core/cpu/InstructionSets.h"
#include "gui/cpu/FeatureFlags.h"
#include "gui/kit/Label.h"

#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <latch>
#include <stdexcept>
#include <thread>

namespace stovix {
namespace {

using namespace feature;

// Builds a detection word from bit numbers. Each number must be 0 to 31, since a wider shift of a
// 32-bit value is undefined; repeats do no harm because the bits are ORed. Bits({0, 3}) gives 1 |
// 8 = 9, and an empty list gives 0.
constexpr std::uint32_t Bits(std::initializer_list<int> bits)
{
    std::uint32_t word = 0;
    for (int bit : bits)
        word |= 1u << bit;
    return word;
}

// The 26 feature rows, the heading "Other instruction sets", one row per instruction set.
constexpr int kFirstInstructionSetRow = 27;
const int kRowCount = kFirstInstructionSetRow + static_cast<int>(InstructionSetRows().size());

// Waits (handling events) until the dialog shows its detection.
bool WaitFilled(const CFeatureFlags& dialog)
{
    // Returns as soon as the dialog is filled, or false after ten seconds. Callers assert on the
    // result, because topLevelItem() returns null for a row that is not there yet and the checks
    // dereference it.
    return QTest::qWaitFor([&] { return dialog.IsFilled(); }, 10000);
}

QStringList Verdicts(const CFeatureFlags& dialog)
{
    QStringList texts;
    for (int id = 1025; id <= 1029; ++id)
        texts << dialog.VerdictLabel(id)->text();
    return texts;
}

TEST(FeatureFlags, DetectsOffTheWindowThreadWhileTheWindowKeepsWorking)
{
    std::latch release(1);
    // Starts as true, so the EXPECT_FALSE further down also proves that the detector ran and
    // stored its answer.
    std::atomic<bool> onWindowThread{true};
    const std::thread::id window = std::this_thread::get_id();
    const std::uint32_t word = Bits({kCpuid, kFpu, kMmx, kRdtsc, kSse, kSseEnabled, kPentiumCode});
    CFeatureFlags dialog(nullptr, [&] {
        onWindowThread = std::this_thread::get_id() == window;
        release.wait();
        return DetectedFeatures{word, {}};
    });
    dialog.show();

    // The detection is held up; the window thread still handles events meanwhile.
    bool timerRan = false;
    QTimer::singleShot(10, [&] { timerRan = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return timerRan; }, 5000));
    EXPECT_FALSE(dialog.IsFilled());
    EXPECT_EQ(dialog.List()->topLevelItemCount(), 0);

    // Only EXPECT checks stand before this release. A failing ASSERT would leave the test with the
    // worker still blocked on the latch, while the dialog's destructor waits for that worker.
    release.count_down();
    ASSERT_TRUE(WaitFilled(dialog));
    EXPECT_FALSE(onWindowThread);

    const auto rows = FeatureFlagRows();
    ASSERT_EQ(dialog.List()->topLevelItemCount(), kRowCount);
    for (int i = 0; i < 26; ++i) {
        const FeatureFlagRow& row = rows[static_cast<std::size_t>(i)];
        const QTreeWidgetItem* item = dialog.List()->topLevelItem(i);
        const bool set = Has(word, row.bit);
        EXPECT_EQ(item->text(0), QString::fromStdString(FeatureFlagLabel(row))) << i;
        EXPECT_EQ(item->text(1), set ? "YES" : "NO") << row.text;
        EXPECT_EQ(item->data(0, Qt::UserRole).toInt(), set ? 1 : 0) << row.text;
        EXPECT_FALSE(item->icon(0).isNull()) << row.text;
        EXPECT_EQ(item->textAlignment(1) & Qt::AlignHCenter, Qt::AlignHCenter);
    }
    // The label is filled up with dots: 5 letters and 69 dots make 74 characters.
    EXPECT_EQ(dialog.List()->topLevelItem(0)->text(0), "CPUID" + QString(69, '.'));
    EXPECT_EQ(dialog.List()->topLevelItem(0)->text(1), "YES");
    EXPECT_EQ(dialog.List()->topLevelItem(2)->text(1), "NO");  // no cache information
}

TEST(FeatureFlags, OtherInstructionSetsFollowTheFeatureRows)
{
    CFeatureFlags dialog(nullptr, [] { return DetectedFeatures{Bits({kCpuid, kSse2}), {"sse3", "avx2", "3dnow"}}; });
    ASSERT_TRUE(WaitFilled(dialog));
    ASSERT_EQ(dialog.List()->topLevelItemCount(), kRowCount);

    const QTreeWidgetItem* heading = dialog.List()->topLevelItem(26);
    EXPECT_EQ(heading->text(0), "Other instruction sets");
    EXPECT_EQ(heading->text(1), "");
    EXPECT_TRUE(heading->isFirstColumnSpanned());
    EXPECT_TRUE(heading->font(0).bold());
    EXPECT_FALSE(heading->flags() & Qt::ItemIsSelectable);

    QStringList shownYes;
    for (int i = kFirstInstructionSetRow; i < kRowCount; ++i) {
        const InstructionSetRow& row = InstructionSetRows()[static_cast<std::size_t>(i - kFirstInstructionSetRow)];
        const QTreeWidgetItem* item = dialog.List()->topLevelItem(i);
        EXPECT_EQ(item->text(0), row.label);
        EXPECT_EQ(item->toolTip(0), row.name);
        EXPECT_EQ(item->data(0, Qt::UserRole).toInt(), item->text(1) == "YES" ? 1 : 0) << row.name;
        if (item->text(1) == "YES")
            shownYes << row.name;
    }
    // The comparison covers content and order: one extra YES fails it, and so does a table that
    // lists these three names in another sequence.
    EXPECT_EQ(shownYes, QStringList({"sse3", "avx2", "3dnow"}));
    EXPECT_EQ(dialog.List()->topLevelItem(23)->text(1), "YES");  // Streaming SIMD Extensions2
}

TEST(FeatureFlags, CodeExecutionVerdicts)
{
    struct Case {
        const char* what;
        std::uint32_t word;
        QStringList verdicts;  // Pentium, II, III, 4, Athlon
    };
    // Among these words the Pentium 4 verdict is YES only where kSse2 and kPentiumIIICode are both
    // set: the second case lacks the first bit, the fourth lacks the other, and the third has
    // both.
    const Case cases[] = {
        {"nothing", 0, {"NO", "NO", "NO", "NO", "NO"}},
        {"Pentium III, SSE enabled",
         Bits({kSse, kSseEnabled, kPentiumCode, kPentiumIICode, kPentiumIIICode}),
         {"YES", "YES", "YES", "NO", "NO"}},
        {"Pentium III class with SSE2",
         Bits({kSse, kSseEnabled, kSse2, kPentiumCode, kPentiumIICode, kPentiumIIICode}),
         {"YES", "YES", "YES", "YES", "NO"}},
        {"SSE2 without Pentium III code",
         Bits({kSse2, kPentiumCode, kPentiumIICode}),
         {"YES", "YES", "NO", "NO", "NO"}},
        {"AMD with 3DNow! and MMX", Bits({kMmx, kAthlonCode}), {"NO", "NO", "NO", "NO", "YES"}},
    };
    for (const Case& c : cases) {
        // Copies the word into the closure, so the worker thread does not read the loop variable.
        CFeatureFlags dialog(nullptr, [word = c.word] { return DetectedFeatures{word, {}}; });
        ASSERT_TRUE(WaitFilled(dialog)) << c.what;
        EXPECT_EQ(Verdicts(dialog), c.verdicts) << c.what;
    }
}

TEST(FeatureFlags, ListAndLabelColours)
{
    CFeatureFlags dialog(nullptr, [] { return DetectedFeatures{Bits({kCpuid}), {}}; });
    ASSERT_TRUE(WaitFilled(dialog));
    EXPECT_EQ(dialog.windowTitle(), "Feature flags...");
    const QPalette& colours = dialog.List()->palette();
    EXPECT_EQ(colours.color(QPalette::Base), QColor(255, 255, 240));
    EXPECT_EQ(colours.color(QPalette::Text), QColor(85, 95, 85));
    EXPECT_EQ(dialog.List()->headerItem()->text(0), "Feature");
    EXPECT_EQ(dialog.List()->headerItem()->text(1), "Flag");
    EXPECT_EQ(dialog.List()->columnWidth(0), 220);
    EXPECT_EQ(dialog.List()->columnWidth(1), 50);
    for (int id = 1025; id <= 1029; ++id) {
        EXPECT_EQ(dialog.VerdictLabel(id)->BkColor(), QColor(255, 255, 240)) << id;
        EXPECT_TRUE(dialog.VerdictLabel(id)->font().bold()) << id;
    }
}

TEST(FeatureFlags, FailedDetectionReadsAsNoFeature)
{
    // The return type is spelled out because a lambda that only throws would be deduced as void.
    // An exception that left the worker thread uncaught would end the process, so the dialog has
    // to turn it into an empty result and still count as filled.
    CFeatureFlags dialog(nullptr, []() -> DetectedFeatures { throw std::runtime_error("probe failed"); });
    ASSERT_TRUE(WaitFilled(dialog));
    ASSERT_EQ(dialog.List()->topLevelItemCount(), kRowCount);
    // Row 26 is left out because the heading has no flag text.
    for (int i = 0; i < kRowCount; ++i)
        if (i != kFirstInstructionSetRow - 1) {
            EXPECT_EQ(dialog.List()->topLevelItem(i)->text(1), "NO") << i;
        }
    EXPECT_EQ(Verdicts(dialog), QStringList({"NO", "NO", "NO", "NO", "NO"}));
}

TEST(FeatureFlags, ClosingBeforeTheDetectionEndsDropsTheResult)
{
    // Declared outside the inner scope because the worker may write it until the dialog's
    // destructor has returned.
    std::atomic<bool> finished{false};
    {
        CFeatureFlags dialog(nullptr, [&] {
            // Keeps the detector busy past the end of the scope, where no events are handled, so
            // the destructor has to wait for it.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            finished = true;
            return DetectedFeatures{Bits({kCpuid}), {}};
        });
    }
    EXPECT_TRUE(finished);  // the worker never outlives the dialog
    QTest::qWait(20);       // the queued result finds no dialog and is dropped
}

TEST(FeatureFlags, LiveDetectionOfThisMachine)
{
    CFeatureFlags dialog;
    ASSERT_TRUE(WaitFilled(dialog));
    // Every x86-64 processor has CPUID, an x87 unit and the Pentium instruction set.
    EXPECT_EQ(dialog.List()->topLevelItem(0)->text(1), "YES");
    EXPECT_EQ(dialog.List()->topLevelItem(1)->text(1), "YES");
    EXPECT_EQ(dialog.VerdictLabel(1025)->text(), "YES");
    // ... and long mode and FXSAVE among the other instruction sets.
    for (int i = kFirstInstructionSetRow; i < kRowCount; ++i) {
        const QTreeWidgetItem* item = dialog.List()->topLevelItem(i);
        if (item->toolTip(0) == "lm" || item->toolTip(0) == "fxsr") {
            EXPECT_EQ(item->text(1), "YES") << item->text(0).toStdString();
        }
    }
}

}  // namespace
}  // namespace stovix
