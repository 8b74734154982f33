/*
 * Builds the results dialog from a made-up report and checks what it shows, enlarges, saves and
 * prints. Optional parts, such as the clock rows or the chart, appear only when the report carries
 * their figures, so several tests measure a fuller dialog against the fixture's plain one. A modal
 * dialog blocks its caller, so the answer to it is queued on a timer before the call that opens
 * it. File and message boxes go to handlers that refer to a test's locals and are removed before
 * those locals go. Printing draws on an image, and the ink found there is measured.
 */
#include "unit/diagnostic/ModuleRecorders.h"

#include "core/diagnostic/RunSeries.h"
#include "core/log/EventLog.h"
#include "core/report/DiagnosticReport.h"
#include "core/report/RunChart.h"
#include "gui/diagnostic/DiagnosticResultDlg.h"
#include "gui/diagnostic/RunChartDlg.h"
#include "gui/kit/DialogUnits.h"
#include "gui/kit/FileDialog.h"
#include "gui/kit/Label.h"
#include "gui/kit/MessageBox.h"
#include "gui/print/PageScan.h"
#include "gui/print/Printer.h"
#include "gui/print/ShippedFont.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPushButton>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace stovix {
namespace {

using test::RecordingList;

// Runs `answer` on the next modal dialog once its loop is running (gives up after five seconds).
void WhenModal(std::function<void(QWidget*)> answer, int triesLeft = 500)
{
    // One try is made every 10 ms, so 500 tries make about five seconds. Call this before whatever
    // opens the dialog, because that call does not return until the dialog closes. The function is
    // copied into each timer, but what it captures by reference must still exist when it runs.
    QTimer::singleShot(10, [answer, triesLeft] {
        if (QWidget* modal = QApplication::activeModalWidget())
            answer(modal);
        else if (triesLeft > 0)
            WhenModal(answer, triesLeft - 1);
    });
}

// Gives a report with the summary figures and one verdict per module, but no clock, temperature,
// hardware errors, chart or samples. Tests that need those add them to their own copy, so this one
// stands for the dialog at its smallest.
DiagnosticReport SampleResults()
{
    DiagnosticReport results;
    results.cpu = "AMD Athlon XP";
    results.speed = "1533.33 MHz";
    results.memory = "512 MB";
    results.operatingSystem = "Linux";
    results.startedAt = "22:30:00";
    results.ranFor = "25:00:00";
    results.performance = "98.5 %";
    for (const ModuleSlot& slot : kModuleSlots)
        results.outcome.statuses[slot.slot] = slot.hasTest ? ModuleStatus::Passed : ModuleStatus::NotAvailable;
    // Slot 2 is overwritten after the loop, which would otherwise set it back to Passed. That way
    // all three verdict texts occur in one report.
    results.outcome.statuses[2] = ModuleStatus::Failed;
    return results;
}

// A run of a few minutes with a dip, its clock and temperature, and a throttling note.
std::string SampleChart()
{
    // Ninety samples two seconds apart cover 2 to 180 seconds. Ticks 38 to 45, which are seconds
    // 76 to 90, fall to 70 and 2400, and the temperature climbs from 55.1 to 64.0.
    RunSeries series;
    for (int tick = 1; tick <= 90; ++tick) {
        // The note is entered before the sample of the same time: tick 40 gives 80 seconds, inside
        // the dip.
        if (tick == 40)
            series.Mark(kRunEventThrottling, tick * 2.0);
        series.Add(tick * 2.0, tick >= 38 && tick <= 45 ? 70.0 : 100.0, tick >= 38 && tick <= 45 ? 2400.0 : 3400.0,
                   55.0 + tick / 10.0);
    }
    // The stop comes one second after the last sample, so the times handed to the series keep
    // rising.
    series.Mark(kRunEventStop, 181.0);
    return RunChart::Svg(series);
}

// The pixels of `image` within `area` that are `colour` give or take a little antialiasing.
int PixelsNear(const QImage& image, const QRect& area, QColor colour)
{
    // The three channel differences are added up and must stay below 40. Against (31, 138, 60), a
    // pixel of (41, 148, 70) is 30 away and counts, while white is 224 + 117 + 195 = 536 away and
    // does not. An area outside the image leaves an empty rectangle and the count 0.
    int count = 0;
    const QRect clipped = area & image.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
                    std::abs(pixel.blue() - colour.blue()) <
                40)
                ++count;
        }
    }
    return count;
}

// The colour by which the screen test and the print test both find the performance line.
const QColor kPerformanceColour(0x1f, 0x8a, 0x3c);

// Each test gets a fresh dialog over the sample report and a list that records what is logged
// meanwhile. The dialog is a member, so it is built before SetUp attaches the list.
class DiagnosticResultDlgTest : public testing::Test {
protected:
    void SetUp() override
    {
        EventLog::Instance().Attach(&list);
        before = list.Lines().size();  // what the process logged earlier is replayed first
    }
    // The log outlives the fixture, so it has to let go of the list before the list is destroyed.
    void TearDown() override { EventLog::Instance().Detach(); }

    // Skips the first `before` lines and returns the numbers of the rest, so a test can compare
    // its own events exactly, whatever ran earlier in the process.
    std::vector<int> Logged() const
    {
        std::vector<int> numbers;
        const auto lines = list.Lines();
        for (std::size_t i = before; i < lines.size(); ++i)
            numbers.push_back(lines[i].number);
        return numbers;
    }

    RecordingList list;
    std::size_t before = 0;
    CDiagnosticResultDlg dialog{SampleResults()};
};

TEST_F(DiagnosticResultDlgTest, EighteenValueFieldsShowTheResultsInTheValueLook)
{
    EXPECT_EQ(dialog.windowTitle(), "Diagnostic Results...");
    // The first six rows are the report's strings unchanged. The other twelve are verdicts turned
    // into text: five Passed, one for the failed slot 2, and six for modules without a test.
    const std::pair<int, const char*> rows[] = {
        {1214, "AMD Athlon XP"},
        {1215, "1533.33 MHz"},
        {1112, "512 MB"},
        {1193, "22:30:00"},
        {1216, "25:00:00"},
        {1223, "98.5 %"},
        {1217, "Passed"},
        {1218, "Passed"},
        {1105, "Error occured in module"},
        {1219, "Passed"},
        {1109, "Not Available in Lite Edition"},
        {1220, "Not Available in Lite Edition"},
        {1221, "Not Available in Lite Edition"},
        {1222, "Passed"},
        {1113, "Not Available in Lite Edition"},
        {1114, "Passed"},
        {1117, "Not Available in Lite Edition"},
        {1029, "Not Available in Lite Edition"},
    };
    for (const auto& [id, text] : rows) {
        // Fields are found by control id. A null result ends the test at once, because the lines
        // below use the pointer.
        CLabel* field = dialog.ValueField(id);
        ASSERT_NE(field, nullptr) << id;
        EXPECT_EQ(field->text().toStdString(), text) << id;
        EXPECT_EQ(field->BkColor(), QColor(255, 251, 240)) << id;
        EXPECT_EQ(field->TextColor(), QColor(125, 135, 125)) << id;
        EXPECT_TRUE(field->font().bold()) << id;
        EXPECT_EQ(field->frameShadow(), QFrame::Sunken) << id;
        // Only the horizontal centring bit is tested, so the field may carry a vertical alignment
        // too.
        EXPECT_TRUE(field->alignment() & Qt::AlignHCenter) << id;
    }
}

TEST_F(DiagnosticResultDlgTest, OnlyRowsWithoutATestAreDrawnGrey)
{
    // MMX ran like every other tested module: its row reads like theirs.
    for (const ModuleSlot& slot : kModuleSlots)
        EXPECT_EQ(dialog.ValueField(slot.resultRowId)->isEnabled(), slot.hasTest) << slot.name;
    // The summary rows belong to no module and stay enabled whatever the modules' state.
    for (int id : CDiagnosticResultDlg::kSummaryIds)
        EXPECT_TRUE(dialog.ValueField(id)->isEnabled()) << id;

    // Captions follow their fields.
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        // Captions are picked by their opening words, so the rest of the text is free to differ.
        if (label->text().startsWith(QStringLiteral("SSE  "))) {
            EXPECT_FALSE(label->isEnabled()) << label->text().toStdString();
        }
        if (label->text().startsWith(QStringLiteral("MMX  "))) {
            EXPECT_TRUE(label->isEnabled()) << label->text().toStdString();
        }
        if (label->text().startsWith(QStringLiteral("Ran for "))) {
            EXPECT_TRUE(label->isEnabled());
        }
    }
}

TEST_F(DiagnosticResultDlgTest, EffectiveClockRowsAndTheInvariantMarkAppearOnlyWithTheirFigures)
{
    // Nothing measured: the dialog as the template has it.
    for (int id : CDiagnosticResultDlg::kThermalIds)
        EXPECT_EQ(dialog.ValueField(id), nullptr) << id;
    EXPECT_EQ(FindControl(&dialog, CDiagnosticResultDlg::kInvariantTscId), nullptr);
    // Size and OK button of the plain dialog are the base from which the growth of the fuller
    // dialogs is measured below. Control 1 is the OK button.
    const QSize plainSize = dialog.size();
    auto* plainOk = FindControl(&dialog, 1);

    // One report and what the dialog must make of it. `rows` is in display order, since its last
    // entry is used as the lowest clock row.
    struct Case {
        const char* name;
        bool invariant;
        const char* temperature;
        std::vector<int> rows;  // the value fields shown
        const char* group;
    };
    // An empty temperature takes away row 1405 and the words "and temperature" from the group's
    // title; the other four rows remain.
    const Case cases[] = {
        {"clock and sensor", true, "71.5 \u00b0C", {1401, 1402, 1403, 1404, 1405}, "Effective clock and temperature"},
        {"clock without sensor", false, "", {1401, 1402, 1403, 1404}, "Effective clock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiagnosticReport results = SampleResults();
        results.invariantTsc = c.invariant;
        results.clockAtStart = "3465 MHz";
        results.clockMinimum = "2900 MHz";
        results.clockAtEnd = "3300 MHz";
        results.clockSource = "cycle counter";
        results.highestTemperature = c.temperature;
        CDiagnosticResultDlg withClock(results);
        const auto groups = withClock.findChildren<QGroupBox*>();
        // The title is read from the second group, so the number of groups has to be right before
        // indexing.
        ASSERT_EQ(groups.size(), 2);
        EXPECT_EQ(groups[1]->title().toStdString(), c.group);

        const std::map<int, std::string> texts = {
            {1401, "3465 MHz"}, {1402, "2900 MHz"}, {1403, "3300 MHz"}, {1404, "cycle counter"}, {1405, c.temperature}};
        // Goes through all five ids in both cases, so that a row which should be absent is checked
        // as well. In the second case 1405 must give null.
        for (const auto& [id, text] : texts) {
            CLabel* field = withClock.ValueField(id);
            const bool shown = std::find(c.rows.begin(), c.rows.end(), id) != c.rows.end();
            ASSERT_EQ(field != nullptr, shown) << id;
            if (shown) {
                EXPECT_EQ(field->text().toStdString(), text) << id;
            }
        }
        // The new rows lie below the module rows and above the buttons, which moved down with them.
        const QWidget* lastVerdict = withClock.ValueField(kModuleSlots[kModuleSlotCount - 1].resultRowId);
        const QWidget* firstClock = withClock.ValueField(1401);
        const QWidget* lastClock = withClock.ValueField(c.rows.back());
        const QWidget* ok = FindControl(&withClock, 1);
        EXPECT_GT(firstClock->geometry().top(), lastVerdict->geometry().bottom());
        EXPECT_LT(lastClock->geometry().bottom(), ok->geometry().top());
        EXPECT_GT(withClock.height(), plainSize.height());
        // The button moves down by exactly as much as the dialog grows, which keeps the space
        // below it unchanged. If the dialog grew by 80 pixels, the button must stand 80 lower.
        EXPECT_EQ(ok->geometry().top() - plainOk->geometry().top(), withClock.height() - plainSize.height());
        EXPECT_LE(ok->geometry().bottom(), withClock.height());

        // The mark sits beside the performance figure, on its row, and explains itself.
        QWidget* mark = FindControl(&withClock, CDiagnosticResultDlg::kInvariantTscId);
        // The mark must exist exactly when the report says invariant. In the second case both
        // sides are false, and the block below is skipped.
        ASSERT_EQ(mark != nullptr, c.invariant);
        if (mark) {
            const QRect performance = withClock.ValueField(1223)->geometry();
            EXPECT_GE(mark->geometry().left(), performance.right());
            // The vertical centres may differ by up to three pixels and still count as the same
            // row.
            EXPECT_LT(std::abs(mark->geometry().center().y() - performance.center().y()), 4);
            EXPECT_LE(mark->geometry().right(), withClock.width());
            EXPECT_EQ(mark->toolTip().toStdString(), DiagnosticReport::kInvariantTscExplained);
            // The mark is a control of its own: it must not change the text of the performance
            // field.
            EXPECT_EQ(withClock.ValueField(1223)->text(), "98.5 %");
        }
    }
}

TEST_F(DiagnosticResultDlgTest, TheChartOfTheRunIsDrawnUnderEveryField)
{
    EXPECT_EQ(FindControl(&dialog, CDiagnosticResultDlg::kChartId), nullptr);  // no tick, no chart
    const QSize plainSize = dialog.size();

    // The chart has to follow whichever field is lowest, so it is tried once under the module rows
    // and once under the temperature row.
    for (const bool withClock : {false, true}) {
        SCOPED_TRACE(withClock ? "with the clock rows" : "without them");
        DiagnosticReport results = SampleResults();
        results.chart = SampleChart();
        if (withClock) {
            results.clockAtStart = "3400 MHz";
            results.highestTemperature = "64.0 °C";
        }
        CDiagnosticResultDlg charted(results);
        // The cast gives null both for an absent control and for one of another type, so one check
        // covers both.
        auto* chart = qobject_cast<QSvgWidget*>(FindControl(&charted, CDiagnosticResultDlg::kChartId));
        ASSERT_NE(chart, nullptr);
        // The renderer is valid only if the chart text was loaded as SVG.
        ASSERT_TRUE(chart->renderer()->isValid());

        // Every field keeps its text; the chart lies under the last of them, as wide as the group
        // above it and in its own proportions, and the buttons moved down below it.
        EXPECT_EQ(charted.ValueField(1223)->text(), "98.5 %");
        EXPECT_EQ(charted.ValueField(1105)->text().toStdString(), "Error occured in module");
        // With a temperature in the report the lowest field is 1405; otherwise it is the verdict
        // of the last module slot.
        const QWidget* lastField =
            charted.ValueField(withClock ? 1405 : kModuleSlots[kModuleSlotCount - 1].resultRowId);
        const QWidget* ok = FindControl(&charted, 1);
        const QRect area = chart->geometry();
        EXPECT_GT(area.top(), lastField->geometry().bottom());
        EXPECT_LT(area.bottom(), ok->geometry().top());
        EXPECT_LE(area.bottom(), charted.height());
        EXPECT_EQ(area.width(), charted.findChildren<QGroupBox*>().front()->width());
        // The casts keep the division from being done in whole numbers. The ratio may be off by
        // 0.03, as height and width are whole pixels.
        EXPECT_NEAR(static_cast<double>(area.height()) / area.width(),
                    static_cast<double>(RunChart::kHeight) / RunChart::kWidth, 0.03);
        // The growth must exceed the chart's own height, because there is also space around it
        // and, in the second round, the clock group.
        EXPECT_GT(charted.height(), plainSize.height() + area.height());

        // On screen: the performance line is there in its colour.
        charted.show();
        const QImage shown = charted.grab().toImage();
        // More than ten matching pixels inside the chart show the line is drawn. None in the rows
        // above it shows that the colour belongs to the chart and not to some other control.
        EXPECT_GT(PixelsNear(shown, area, kPerformanceColour), 10);
        EXPECT_EQ(PixelsNear(shown, QRect(0, 0, shown.width(), area.top()), kPerformanceColour), 0);
    }
}

// "C&hart..." shows the chart enlarged; from there the chart and the run's samples are saved as
// the command line's --chart and --csv write them: the same bytes.
TEST_F(DiagnosticResultDlgTest, TheChartOpensEnlargedAndSavesTheChartAndTheSamples)
{
    EXPECT_EQ(FindControl(&dialog, CDiagnosticResultDlg::kChartButtonId), nullptr) << "no chart, nothing to enlarge";
    test::TempDir dir;
    DiagnosticReport results = SampleResults();
    results.chart = SampleChart();
    // The proposed file names are made from this time: the T becomes a blank, the colons become
    // dots and the offset is dropped, giving "2004-03-01 22.30.00".
    results.startedAtIso = "2004-03-01T22:30:00+01:00";
    CDiagnosticResultDlg charted(results);
    const std::string samples = "time,seconds\n2004-03-01T22:30:02,2.0\n";
    charted.SetSamples(samples);

    std::vector<FileDialogRequest> asked;
    // Stands in for the file dialog: it keeps each request and answers with a path chosen by the
    // suffix. "svg" leads to chart.svg, anything else to samples.csv.
    SetFileDialogHandler([&](const FileDialogRequest& request) {
        asked.push_back(request);
        return QString::fromStdString((dir / (request.defaultSuffix == "svg" ? "chart.svg" : "samples.csv")).string());
    });
    bool enlarged = false;
    // Queued before the click further down, which stays inside the enlarged dialog's loop until
    // `accept` is called here. Both saves are done while that dialog is still open.
    WhenModal([&](QWidget* modal) {
        auto* chart = qobject_cast<CRunChartDlg*>(modal);
        ASSERT_NE(chart, nullptr);
        // Enlarged means wider than the chart's own width, not merely shown again.
        enlarged = chart->Chart()->renderer()->isValid() && chart->Chart()->width() > RunChart::kWidth;
        chart->SaveChartButton()->click();
        chart->SaveSamplesButton()->click();
        chart->accept();
    });
    qobject_cast<QPushButton*>(FindControl(&charted, CDiagnosticResultDlg::kChartButtonId))->click();
    // The handler refers to `asked` and `dir`, so it is taken away before they go out of scope.
    SetFileDialogHandler({});

    EXPECT_TRUE(enlarged);
    // Two requests in the order of the clicks, the chart first; the count is asserted because both
    // entries are read next.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(asked[0].proposed.endsWith("Stovix run 2004-03-01 22.30.00.svg")) << asked[0].proposed.toStdString();
    EXPECT_TRUE(asked[1].proposed.endsWith("Stovix run 2004-03-01 22.30.00.csv")) << asked[1].proposed.toStdString();
    // Whole files are compared, so one added or converted byte would fail.
    EXPECT_EQ(test::ReadFile(dir / "chart.svg"), results.chart);
    EXPECT_EQ(test::ReadFile(dir / "samples.csv"), samples);
}

// With the effective clock and the hardware group above the chart, the Chart button still stands in
// the row of Print and OK, below the chart, not on it.
TEST_F(DiagnosticResultDlgTest, TheChartButtonStandsWithTheOtherButtonsBelowEveryGroup)
{
    DiagnosticReport results = SampleResults();
    results.chart = SampleChart();
    // One clock figure and one hardware text are enough to bring both groups, which push the chart
    // and the buttons down.
    results.clockAtStart = "3400 MHz";
    results.hardwareErrors = "none seen";
    CDiagnosticResultDlg charted(results);
    const QWidget* enlarge = FindControl(&charted, CDiagnosticResultDlg::kChartButtonId);
    const QWidget* print = FindControl(&charted, CDiagnosticResultDlg::kPrintId);
    const QWidget* picture = FindControl(&charted, CDiagnosticResultDlg::kChartId);
    ASSERT_TRUE(enlarge && print && picture);
    // Equal tops put the button in the same row as Print; the next line makes sure that row is
    // below the chart.
    EXPECT_EQ(enlarge->geometry().top(), print->geometry().top());
    EXPECT_GT(enlarge->geometry().top(), picture->geometry().bottom());
}

// A file that cannot be written is said in a box that names it; nothing is left behind.
TEST(RunChartDlgTest, AFileThatCannotBeWrittenIsSaid)
{
    test::TempDir dir;
    std::vector<QString> boxes;
    // Without a handler the message would open a modal box and wait for an answer; here its text
    // is kept and OK is returned.
    SetMessageBoxHandler([&](const MessageBoxRequest& request) {
        boxes.push_back(request.text);
        return QMessageBox::Ok;
    });
    CRunChartDlg chart(SampleChart(), "a,b\n", "2004-03-01T22:30:00+01:00");
    // The folder "missing" is never created, so the file cannot be opened for writing.
    const QString path = QString::fromStdString((dir / "missing" / "chart.svg").string());
    EXPECT_FALSE(chart.SaveAs(path, "x"));
    SetMessageBoxHandler({});
    ASSERT_EQ(boxes.size(), 1u);
    // The beginning of the message, with the path in quotes, is fixed. What follows the colon is
    // left open.
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Could not save \"%1\": ").arg(path))) << boxes[0].toStdString();
    // Saving must not create the folder on its own either.
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

// Every value field lies inside the group box that holds it, and shows its whole text or its
// beginning with an ellipsis and the whole text as tooltip.
TEST_F(DiagnosticResultDlgTest, EveryValueFieldShowsItsTextOrElidesItInsideItsGroup)
{
    DiagnosticReport results = SampleResults();
    // Long enough not to fit its field, which forces the ellipsis; the figures below are short and
    // must be shown whole.
    results.cpu = "Oxide Virtual Turin-like Processor with a long name, 96 cores";
    results.invariantTsc = true;
    results.clockAtStart = "3400 MHz";
    results.clockMinimum = "1200 MHz";
    results.clockAtEnd = "3300 MHz";
    results.clockSource = "dependent-chain timing";
    results.highestTemperature = "71.0 \u00b0C";
    results.hardwareErrors = "PCIe bus (AER) 3 corrected; thermal throttling 12 throttling events; kernel log 4 lines";
    CDiagnosticResultDlg wide(results);
    const QList<QGroupBox*> groups = wide.findChildren<QGroupBox*>();
    int fields = 0;
    // Value fields carry their control id as object name. Labels without a name are passed over,
    // and so is the invariant mark, which stands beside a field and is not one itself.
    for (const CLabel* field : wide.findChildren<CLabel*>()) {
        if (field->objectName().isEmpty() || field->objectName().toInt() == CDiagnosticResultDlg::kInvariantTscId)
            continue;
        ++fields;
        const QRect box = field->geometry();
        // The group is found by the field's centre, not its whole rectangle. A field that sticks
        // out still finds its group and then fails the border check below, which says what is
        // wrong.
        const auto holder = std::find_if(groups.begin(), groups.end(),
                                         [&](const QGroupBox* g) { return g->geometry().contains(box.center()); });
        ASSERT_NE(holder, groups.end()) << field->objectName().toStdString();
        // The group is made smaller by two pixels on each side, so a field touching the frame
        // fails as well.
        const QRect inside = (*holder)->geometry().adjusted(2, 2, -2, -2);
        EXPECT_TRUE(inside.contains(box)) << field->objectName().toStdString() << " crosses its group's border";
        if (field->objectName().toInt() == 1214) {
            EXPECT_TRUE(field->ShownText().endsWith(QChar(0x2026))) << field->ShownText().toStdString();
            EXPECT_EQ(field->ToolTipText().toStdString(), results.cpu);
        } else if (field->objectName().toInt() == CDiagnosticResultDlg::kHardwareErrorsId) {
            EXPECT_EQ(field->ToolTipText().toStdString(), results.hardwareErrors);  // whole, or in its tooltip
        } else {
            EXPECT_EQ(field->ShownText(), field->text()) << field->objectName().toStdString();
        }
    }
    // Eighteen fields of the plain dialog, five of the effective clock and one for the hardware
    // errors make 24. The count also shows that the loop really saw them.
    EXPECT_EQ(fields, 18 + 5 + 1);
    // The hardware group lies under the effective clock's, above the buttons.
    const QWidget* hardware = FindControl(&wide, CDiagnosticResultDlg::kHardwareErrorsId);
    EXPECT_GT(hardware->geometry().top(), wide.ValueField(1405)->geometry().bottom());
    EXPECT_LT(hardware->geometry().bottom(), FindControl(&wide, 1)->geometry().top());
}

TEST_F(DiagnosticResultDlgTest, OkIsTheDefaultAndPrintIsThere)
{
    auto* ok = qobject_cast<QPushButton*>(FindControl(&dialog, 1));
    ASSERT_NE(ok, nullptr);
    // The default button is the one the Enter key presses.
    EXPECT_TRUE(ok->isDefault());
    auto* print = qobject_cast<QPushButton*>(FindControl(&dialog, CDiagnosticResultDlg::kPrintId));
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->text(), "&Print");
}

TEST_F(DiagnosticResultDlgTest, ThePrintedPageHasOneLineOfInkPerNonBlankLine)
{
    // The page is an image in memory, so its pixels can be examined after printing without a
    // printer.
    QImage page = test::BlankPage(2550, 3300, 300);
    int lineHeight = 0;
    int top = 0;
    {
        // The printer lives only in this block and is gone before the page is read. Line height
        // and top margin are copied out because the checks need them afterwards.
        CPrinter printer(page, test::ShippedPrintFonts());
        dialog.PrintReport(printer);
        EXPECT_FALSE(printer.IsPrinting());
        lineHeight = printer.m_lineHeight;
        top = printer.TopMargin();
    }
    ASSERT_GT(lineHeight, 0);
    // Below the title's red rule: 27 lines, of which two hold a single blank.
    const int bodyTop = top + lineHeight + lineHeight / 2;
    // Each unbroken stretch of rows with ink is one band, so a line holding only a blank leaves
    // none: 27 - 2 = 25.
    const std::vector<QRect> bands = test::InkBands(page, QRect(0, bodyTop, page.width(), page.height() - bodyTop));
    EXPECT_EQ(bands.size(), 25u);
    // The first body line starts three lines below the title line.
    ASSERT_FALSE(bands.empty());
    EXPECT_NEAR(bands.front().top(), top + 3 * lineHeight, lineHeight);
    // Calling PrintReport directly logs 6076 alone. The start event 6075 belongs to OnPrint.
    EXPECT_EQ(Logged(), std::vector<int>{6076});
}

TEST_F(DiagnosticResultDlgTest, ThePrintedChartLiesBetweenTheLastFieldAndTheClosingRule)
{
    DiagnosticReport results = SampleResults();
    results.chart = SampleChart();
    CDiagnosticResultDlg charted(results);
    // A page long enough for the report and its chart at full width.
    QImage page = test::BlankPage(2550, 4400, 300);
    int lineHeight = 0;
    int pages = 0;
    {
        CPrinter printer(page);
        charted.PrintReport(printer);
        lineHeight = printer.m_lineHeight;
        pages = printer.PageCount();
    }
    ASSERT_GT(lineHeight, 0);
    // The rectangle encloses the pixels near the performance colour, so `chart` is the extent of
    // that line and not of the whole picture. The limit of 40 is the one PixelsNear uses.
    const QRect chart = test::InkBounds(page, page.rect(), [](QRgb pixel) {
        return std::abs(qRed(pixel) - kPerformanceColour.red()) + std::abs(qGreen(pixel) - kPerformanceColour.green()) +
                   std::abs(qBlue(pixel) - kPerformanceColour.blue()) <
               40;
    });
    ASSERT_FALSE(chart.isEmpty());
    // On the one page, across most of it between the margins.
    EXPECT_GT(chart.width(), 2550 / 2);
    EXPECT_GE(chart.left(), 150);
    EXPECT_LE(chart.right(), 2550 - 150);
    // The verdicts above it, the closing rule and the date below it.
    const QRect rules = test::InkBounds(page, page.rect(), test::ExactColour(QColor(15, 15, 15)));
    // The rule is 300 / 100 = 3 pixels thick. With its bottom row at 4000, its top row is 4000 - 3
    // + 1 = 3998.
    const int lastRuleTop = rules.bottom() - 300 / 100 + 1;
    EXPECT_LT(chart.bottom(), lastRuleTop);
    // A single band of ink below the closing rule is the line with the date.
    EXPECT_EQ(test::InkBands(page, QRect(0, rules.bottom() + 1, page.width(), 4400)).size(), 1u);
    const std::vector<QRect> text = test::InkBands(page, QRect(0, 0, page.width(), chart.top()));
    EXPECT_EQ(pages, 1);
    ASSERT_FALSE(text.empty());
    // A lower limit and not an exact number, since the chart's own lettering may add bands above
    // its line.
    EXPECT_GT(text.size(), 20u);
}

TEST_F(DiagnosticResultDlgTest, CancellingThePrintDialogOnlyLogsTheStart)
{
    bool asked = false;
    // Queued first, because OnPrint waits in the print dialog. Closing a dialog counts as
    // rejecting it, so this is the same as Cancel.
    WhenModal([&](QWidget* modal) {
        asked = qobject_cast<QPrintDialog*>(modal) != nullptr;
        auto* print = qobject_cast<QPrintDialog*>(modal);
        if (print) {
            // The report is printed whole, so the dialog must offer neither a page range nor a
            // selection.
            EXPECT_FALSE(print->testOption(QAbstractPrintDialog::PrintPageRange));
            EXPECT_FALSE(print->testOption(QAbstractPrintDialog::PrintSelection));
        }
        modal->close();
    });
    dialog.OnPrint();
    EXPECT_TRUE(asked);
    // The start is logged before the question, and 6076 must not follow when nothing is printed.
    EXPECT_EQ(Logged(), std::vector<int>{6075});
}

}  // namespace
}  // namespace stovix
