/*
 * Drives the log window through its real controls and compares what it shows, saves and prints
 * with an EventLog, a log file and a profile that belong to one test. The profile is redirected
 * before a window is made, because the window takes its saved placement on construction and writes
 * it back when it goes. Placement tests therefore write the entry first and create the window
 * afterwards. Tests that open a modal dialog arrange the answer with a timer before the click that
 * opens it. Print tests draw onto images and recognise each row by the colour of its kind.
 */
#include "core/log/EventLog.h"
#include "core/log/TraceComment.h"
#include "core/log/TraceError.h"
#include "core/log/TraceNote.h"
#include "gui/kit/DialogUnits.h"
#include "gui/log/LogDlg.h"
#include "gui/log/LogNoteDlg.h"
#include "gui/log/TraceList.h"
#include "gui/print/PageScan.h"
#include "gui/print/Printer.h"
#include "gui/print/ShippedFont.h"
#include "platform/Profile.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QSizeGrip>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace stovix {
namespace {

// Points the settings folder (and with it the profile) at a fresh folder for one test.
class ScopedConfigFolder {
public:
    ScopedConfigFolder()
    {
        // The old value is copied into a string before setenv, because the pointer from getenv
        // need not survive a change of the environment.
        if (const char* old = std::getenv("STOVIX_CONFIG_DIR"))
            m_old = old;
        // The last argument 1 replaces a value that is already set; with 0 the test would work on
        // the folder named from outside.
        setenv("STOVIX_CONFIG_DIR", m_dir.Path().c_str(), 1);
    }
    // The body runs before the members are destroyed, so the variable has stopped naming m_dir's
    // folder by the time m_dir goes.
    ~ScopedConfigFolder() { setenv("STOVIX_CONFIG_DIR", m_old.c_str(), 1); }
    const test::TempDir& Dir() const { return m_dir; }

private:
    test::TempDir m_dir;
    std::string m_old;
};

// Runs `answer` on the next modal dialog once its loop is running (gives up after five seconds).
void WhenModal(std::function<void(QWidget*)> answer, int triesLeft = 500)
{
    // Each try waits 10 ms and passes a copy of the answer on, so 500 further tries make about
    // five seconds. Call this before the click that opens the dialog: the click returns only when
    // the dialog has closed, and it is the dialog's own loop that fires the timer. If no dialog
    // comes up, the answer is not run at all.
    QTimer::singleShot(10, [answer, triesLeft] {
        if (QWidget* modal = QApplication::activeModalWidget())
            answer(modal);
        else if (triesLeft > 0)
            WhenModal(answer, triesLeft - 1);
    });
}

// Gives null when the control with this id is not a push button.
QPushButton* Button(const QWidget* dialog, int id)
{
    return qobject_cast<QPushButton*>(FindControl(dialog, id));
}

// Follows the order in which AddRows makes its kinds: row 7 leaves 1 when divided by three, so it
// is a note and green. This holds only for rows added by one AddRows call to an empty log.
Rgb KindColour(int row)
{
    static const Rgb colours[] = {{100, 100, 200}, {0, 125, 0}, {128, 0, 0}};
    return colours[row % 3];
}

// A window made in a test body is a local, so it is destroyed before log, dir and config. The
// placement it saves on the way out still lands in this test's profile.
class LogDlgTest : public testing::Test {
protected:
    // The window is returned hidden. Each call reads the profile as it is at that moment, and
    // windows of one test share the log and the log file.
    std::unique_ptr<CLogDlg> Make()
    {
        auto dialog = std::make_unique<CLogDlg>(log, QString::fromStdString((dir / "SVX.Log").string()));
        return dialog;
    }
    // Built anew for each use, so that a check works from the file as it is now and not from an
    // object made earlier.
    CProfile Profile() const { return CProfile(CProfile::DefaultPath()); }

    // A comment, a note and an error, over and over.
    void AddRows(int count)
    {
        // Texts and kinds start again at "row 0" and a comment with each call. After AddRows(3) a
        // further AddRows(1) adds a second "row 0".
        for (int i = 0; i < count; ++i) {
            const std::string text = "row " + std::to_string(i);
            switch (i % 3) {
            case 0: log.AddEvent(std::make_unique<TraceComment>(-1, text)); break;
            case 1: log.AddEvent(std::make_unique<TraceNote>(-1, "Note: " + text)); break;
            default: log.AddEvent(std::make_unique<TraceError>(10000, 10000)); break;
            }
        }
    }

    ScopedConfigFolder config;
    test::TempDir dir;
    EventLog log;
};

TEST_F(LogDlgTest, HidingInAnyWayKeepsEveryEntry)
{
    auto dialog = Make();
    dialog->show();
    AddRows(3);
    ASSERT_EQ(dialog->List()->RowCount(), 3);

    // The button, the close box and Escape are tried in turn, each from a visible window, which is
    // why the window is shown again after each.
    QTest::mouseClick(Button(dialog.get(), 1086), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    dialog->ShowAndRaise();
    EXPECT_TRUE(dialog->isVisible());

    dialog->close();  // the close box
    EXPECT_FALSE(dialog->isVisible());
    AddRows(1);  // logged while hidden
    dialog->ShowAndRaise();

    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    dialog->ShowAndRaise();
    EXPECT_TRUE(dialog->isVisible());
    // Three rows from the start and the one logged while the window was hidden.
    EXPECT_EQ(dialog->List()->RowCount(), 4);
    EXPECT_EQ(dialog->List()->Event(0)->GetText(), "row 0");
}

TEST_F(LogDlgTest, TheListGrowsWithTheWindowAndCloseFollowsTheRightEdge)
{
    auto dialog = Make();
    dialog->show();
    const QSize start = dialog->size();
    QWidget* list = FindControl(dialog.get(), 1080);
    const QRect listAt = list->geometry();
    const QRect closeAt = Button(dialog.get(), 1086)->geometry();
    const QRect noteAt = Button(dialog.get(), 1085)->geometry();
    const QRect printAt = Button(dialog.get(), 1098)->geometry();

    dialog->resize(start + QSize(120, 80));
    // Only the right and bottom edges move, by exactly what the window gained.
    EXPECT_EQ(list->geometry(), listAt.adjusted(0, 0, 120, 80));
    // Close moves sideways alone: the 80 pixels of extra height leave it where it was, and the
    // other two buttons do not move at all.
    EXPECT_EQ(Button(dialog.get(), 1086)->geometry(), closeAt.translated(120, 0));
    EXPECT_EQ(Button(dialog.get(), 1085)->geometry(), noteAt);
    EXPECT_EQ(Button(dialog.get(), 1098)->geometry(), printAt);

    // Never smaller than at the start, never larger than the desktop.
    dialog->resize(start - QSize(50, 50));
    EXPECT_EQ(dialog->size(), start);
    EXPECT_EQ(list->geometry(), listAt);
    const QSize desktop = QGuiApplication::primaryScreen()->geometry().size();
    dialog->resize(desktop + QSize(300, 300));
    EXPECT_EQ(dialog->size(), desktop);

    auto* grip = dialog->findChild<QSizeGrip*>();
    ASSERT_NE(grip, nullptr);
    EXPECT_TRUE(grip->isVisible());
    // Checked at the largest size, so the grip must have followed the corner through the resizes
    // above.
    EXPECT_EQ(grip->geometry().bottomRight(), dialog->rect().bottomRight());
}

TEST_F(LogDlgTest, MaximisingGivesAStripAlongTheTopOfTheScreen)
{
    auto dialog = Make();
    dialog->setGeometry(60, 70, 400, 300);
    dialog->show();
    const QRect normal = dialog->geometry();

    dialog->showMaximized();  // as the window system's maximise command does
    // The window system may report the change later through the event loop, so the state is waited
    // for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->IsZoomed(); }));
    const int desktopWidth = QGuiApplication::primaryScreen()->geometry().width();
    EXPECT_EQ(dialog->frameGeometry(), QRect(0, 0, desktopWidth, 100));
    // The normal rectangle must outlast the strip, as it is what the window returns to and what
    // its placement records.
    EXPECT_EQ(dialog->NormalRect(), normal);
    EXPECT_EQ(dialog->Placement().showCommand, WindowPlacement::kShowMaximized);

    // The same command again restores the window; so does the main window's "&Log".
    dialog->showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->IsZoomed(); }));
    EXPECT_EQ(dialog->geometry(), normal);
    dialog->Maximize();
    dialog->ShowAndRaise();
    EXPECT_EQ(dialog->geometry(), normal);
}

TEST_F(LogDlgTest, APlacementEntryWithoutSixNumbersIsIgnored)
{
    // The rectangle of a window that found no entry is the expected value below. The temporary
    // window is destroyed at the end of this statement.
    const QRect templateRect = Make()->geometry();
    std::filesystem::remove(CProfile::DefaultPath());  // written when that window went

    for (const char* entry : {"", "40,50,640,450,1", "40;50;640;450;1;0", "left,50,640,450,1,0"}) {
        SCOPED_TRACE(entry);
        // Written again in each round, because the window of the round before has saved its own
        // placement over the entry.
        ASSERT_TRUE(Profile().WriteString("Stovix", "WindowPlacement", entry));
        auto dialog = Make();
        EXPECT_EQ(dialog->geometry(), templateRect);
        EXPECT_FALSE(dialog->IsZoomed());
    }
}

TEST_F(LogDlgTest, AGoodPlacementEntryRestoresTheWindow)
{
    // The first four numbers are edges, not a size: 640 - 40 gives the width 600 and 450 - 50 the
    // height 400.
    ASSERT_TRUE(Profile().WriteString("Stovix", "WindowPlacement", "40,50,640,450,1,0"));
    {
        auto dialog = Make();
        dialog->show();
        EXPECT_EQ(dialog->geometry(), QRect(40, 50, 600, 400));
        EXPECT_FALSE(dialog->IsZoomed());
    }
    // Written only after the first window's block has ended, since that window's save would
    // otherwise replace it. The fifth number is now 3, which opens the window maximised while the
    // first four still give its normal rectangle.
    ASSERT_TRUE(Profile().WriteString("Stovix", "WindowPlacement", "40,50,640,450,3,0"));
    auto dialog = Make();
    dialog->show();
    EXPECT_TRUE(dialog->IsZoomed());
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->frameGeometry().height() == 100; }))
        << dialog->frameGeometry().height();
    EXPECT_EQ(dialog->frameGeometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(dialog->NormalRect(), QRect(40, 50, 600, 400));
}

// A placement saved on a larger screen, or at another scale, or by hand, may lie off this screen:
// the window comes back onto it whole, title bar included, keeping its size where it fits.
TEST_F(LogDlgTest, APlacementOffTheScreenBringsTheWindowOntoIt)
{
    // The available area leaves out panels, so it can be smaller than the whole screen.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const char* entries[] = {"40,2000,640,2400,1,0", "3000,50,3600,450,1,0", "-900,-700,-300,-300,1,0",
                             "40,50,40000,30000,1,0"};
    for (const char* entry : entries) {
        SCOPED_TRACE(entry);
        ASSERT_TRUE(Profile().WriteString("Stovix", "WindowPlacement", entry));
        auto dialog = Make();
        const QRect rect = dialog->geometry();
        EXPECT_TRUE(available.contains(rect))
            << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
        // geometry() does not count the frame, so the top of the contents has to lie at least a
        // title bar's height below the top of the area.
        EXPECT_GE(rect.top(), available.top() + dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight))
            << "the title bar stays on the screen";
        // The last entry asks for 39960 by 29950 and has to shrink. The other three are 600 by
        // 400, for example 3600 - 3000 by 450 - 50, and must only be moved.
        if (std::string(entry).find("40000") == std::string::npos) {
            EXPECT_EQ(rect.size(), QSize(600, 400));
        }
    }
}

TEST_F(LogDlgTest, ThePlacementIsSavedWhenTheWindowGoesAndKeepsTheRestOfTheProfile)
{
    // An entry of another section shows that saving the placement leaves the rest of the profile
    // alone.
    ASSERT_TRUE(Profile().WriteString("Other", "Kept", "yes"));
    {
        auto dialog = Make();
        dialog->show();
        dialog->setGeometry(70, 80, 500, 300);
        dialog->hide();
    }
    // The size is turned back into edges: 70 + 500 = 570 and 80 + 300 = 380. The fifth number is 1
    // although the window was hidden when it went.
    EXPECT_EQ(Profile().GetString("Stovix", "WindowPlacement"), "70,80,570,380,1,0");
    EXPECT_EQ(Profile().GetString("Other", "Kept"), "yes");

    auto dialog = Make();
    EXPECT_EQ(dialog->geometry(), QRect(70, 80, 500, 300));
}

TEST_F(LogDlgTest, AnUnwritableLogFileIsTheFirstLineAndTheLogGoesOn)
{
    // A plain file stands where the path needs a folder, so opening the log file fails whatever
    // rights the user running the test has.
    std::ofstream(dir / "plain-file") << "x";
    const std::string file = (dir / "plain-file" / "SVX.Log").string();
    CLogDlg dialog(log, QString::fromStdString(file));
    AddRows(2);
    ASSERT_EQ(dialog.List()->RowCount(), 3);
    const std::string first = dialog.List()->Event(0)->GetText();
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix
    // and leaves the reason in the brackets open.
    EXPECT_EQ(first.rfind("The log file " + file + " cannot be written (", 0), 0u) << first;
    EXPECT_EQ(dialog.List()->Event(1)->GetText(), "row 0");

    // The second window shows the three entries the log already holds, the complaint among them,
    // so a count of three means it added none.
    CLogDlg writable(log, QString::fromStdString((dir / "SVX.Log").string()));
    EXPECT_EQ(writable.List()->RowCount(), 3) << "a writable file adds no line";
}

TEST_F(LogDlgTest, NoteButtonLogsTheNote)
{
    auto dialog = Make();
    dialog->show();
    AddRows(1);
    // The id 1085 means the text field inside the note dialog, but the button that opens it in the
    // log window.
    WhenModal([](QWidget* modal) {
        ASSERT_NE(qobject_cast<CLogNoteDlg*>(modal), nullptr);
        QTest::keyClicks(FindControl(modal, 1085), QStringLiteral("  a b  "));
        QTest::mouseClick(Button(modal, 1), Qt::LeftButton);
    });
    QTest::mouseClick(Button(dialog.get(), 1085), Qt::LeftButton);
    ASSERT_EQ(dialog->List()->RowCount(), 2);
    // The blank after the colon and the two typed in front stay; the two typed behind are dropped.
    EXPECT_EQ(dialog->List()->Event(1)->GetText(), "Note:   a b");
    EXPECT_EQ(dialog->List()->LookOf(1).text, QColor(0, 125, 0));
    EXPECT_NE(test::ReadFile(dir / "SVX.Log").find("Note:   a b\r\n"), std::string::npos);
}

TEST_F(LogDlgTest, PrintDialogOffersSelectionByHowManyRowsAreSelected)
{
    auto dialog = Make();
    AddRows(20);
    struct Case {
        int selected;
        bool selectionOffered;
        QAbstractPrintDialog::PrintRange chosen;
    };
    // The answers change between 1 and 2 rows, where the selection is first offered, and between
    // 10 and 11, where it is also chosen beforehand.
    const Case cases[] = {
        {0, false, QAbstractPrintDialog::AllPages},  {1, false, QAbstractPrintDialog::AllPages},
        {2, true, QAbstractPrintDialog::AllPages},   {10, true, QAbstractPrintDialog::AllPages},
        {11, true, QAbstractPrintDialog::Selection},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        // Every row is set, not just the selected ones, so nothing is left over from the case
        // before.
        for (int row = 0; row < 20; ++row)
            dialog->List()->SetSelected(row, row < c.selected);
        QPrinter printer;
        QPrintDialog print(&printer);
        dialog->PreparePrintDialog(print);
        EXPECT_EQ(print.testOption(QAbstractPrintDialog::PrintSelection), c.selectionOffered);
        EXPECT_EQ(print.printRange(), c.chosen);
        EXPECT_FALSE(print.testOption(QAbstractPrintDialog::PrintPageRange));
        EXPECT_TRUE(print.testOption(QAbstractPrintDialog::PrintToFile));
    }
}

// Prints the log onto 300-dpi image pages and reads the rows back: one band of ink per row. The
// pages are wide enough for every row to fit on one line (the printer wraps wider ones).
class LogPrintTest : public LogDlgTest {
protected:
    // The page counts from 0, and the ink rectangle is in pixels of that page's image.
    struct PrintedRow {
        int page;
        QRect ink;
        Rgb colour;
    };

    // Prints, then finds the bands of ink on each page from the first to the last, so the result
    // is in printed order. It also sets margin, which tests may use only after this call.
    std::vector<PrintedRow> PrintAndRead(CLogDlg& dialog, bool selectionOnly)
    {
        QImage page = test::BlankPage(kPageWidth, 1500, 300);
        std::vector<QImage> pages;
        {
            CPrinter printer(page, test::ShippedPrintFonts());
            // All pages are drawn onto the same image, so a full one is copied out before the next
            // is drawn over it.
            printer.onPageFull = [&](int) { pages.push_back(page.copy()); };
            dialog.PrintRows(printer, selectionOnly);
            EXPECT_FALSE(printer.IsPrinting());
            margin = printer.TopMargin();
        }
        // The last page is not reported as full and is taken here, after the printer is gone and
        // has finished with the image.
        pages.push_back(page);

        std::vector<PrintedRow> rows;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            for (const QRect& band : test::InkBands(pages[p], pages[p].rect())) {
                PrintedRow row{static_cast<int>(p), band, {}};
                int kinds = 0;
                for (int k = 0; k < 3; ++k) {
                    const Rgb colour = KindColour(k);
                    if (!test::InkBounds(pages[p], band, test::ExactColour(QColor(colour.r, colour.g, colour.b)))
                             .isEmpty()) {
                        row.colour = colour;
                        ++kinds;
                    }
                }
                // Neighbouring rows of a full log differ in kind, so two rows run together into
                // one band would show two colours.
                EXPECT_EQ(kinds, 1) << "a printed row shows exactly one kind's colour";
                rows.push_back(row);
            }
        }
        return rows;
    }

    static constexpr int kPageWidth = 3300;
    int margin = 0;
};

TEST_F(LogPrintTest, ALongLogPrintsEveryRowOverSeveralPagesInItsKindsColour)
{
    auto dialog = Make();
    AddRows(200);
    dialog->List()->SetSelected(5, true);  // "All" prints the unselected rows too

    const std::vector<PrintedRow> rows = PrintAndRead(*dialog, false);
    ASSERT_EQ(rows.size(), 200u);
    // Pages count from 0, so this asks for three at least.
    EXPECT_GT(rows.back().page, 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].colour, KindColour(static_cast<int>(i)));
        EXPECT_GE(rows[i].ink.left(), margin);
        EXPECT_LT(rows[i].ink.right(), kPageWidth - margin);
        EXPECT_LT(rows[i].ink.bottom(), 1500 - margin);
        // Every page starts its first row at the same top margin.
        if (i > 0 && rows[i].page != rows[i - 1].page) {
            EXPECT_EQ(rows[i].ink.top(), rows[0].ink.top());
        }
    }
    EXPECT_GE(rows[0].ink.top(), margin);
    // At 300 dpi, 30 pixels are a tenth of an inch: the first row starts right under the margin.
    EXPECT_LT(rows[0].ink.top(), margin + 30);
}

TEST_F(LogPrintTest, TheSelectionPrintsExactlyTheSelectedRowsInListOrder)
{
    auto dialog = Make();
    AddRows(30);
    // Divided by three these leave 2, 0, 2, 1, 2, 1, 2, 1, 2, 1, 2. Neighbours differ in colour,
    // so a row missing or out of place shows up in the sequence.
    const std::vector<int> selected = {2, 3, 5, 7, 8, 13, 17, 19, 20, 22, 29};
    for (int row : selected)
        dialog->List()->SetSelected(row, true);

    const std::vector<PrintedRow> rows = PrintAndRead(*dialog, true);
    ASSERT_EQ(rows.size(), selected.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].colour, KindColour(selected[i])) << i;
}

TEST_F(LogPrintTest, CancellingThePrintDialogPrintsNothing)
{
    auto dialog = Make();
    dialog->show();
    AddRows(3);
    bool asked = false;
    // Capturing by reference works because the click below does not return before the dialog has
    // closed.
    WhenModal([&](QWidget* modal) {
        asked = qobject_cast<QPrintDialog*>(modal) != nullptr;
        qobject_cast<QDialog*>(modal)->reject();
    });
    QTest::mouseClick(Button(dialog.get(), 1098), Qt::LeftButton);
    EXPECT_TRUE(asked);
    EXPECT_EQ(log.Count(), 3u);  // printing logs nothing of its own
}

TEST_F(LogPrintTest, WithoutAPrinterTheLogGoesToAPdfFile)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "a printer is installed; this test never prints on paper";
    // The documents folder of this test.
    const auto documents = dir / "Documents";
    std::filesystem::create_directories(documents);
    // This test needs XDG_CONFIG_HOME to be set, as a string cannot be made from a null pointer.
    const std::string configHome = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::create_directories(configHome);
    // Qt looks up the documents folder in this file. The temporary stream closes at the end of the
    // statement, so the text is on disk before printing starts.
    std::ofstream(std::filesystem::path(configHome) / "user-dirs.dirs")
        << "XDG_DOCUMENTS_DIR=\"" << documents.string() << "\"\n";

    auto dialog = Make();
    dialog->show();
    AddRows(12);
    // Eleven rows are the fewest for which the dialog comes up with the selection chosen.
    for (int row = 0; row < 11; ++row)
        dialog->List()->SetSelected(row, true);
    // Starts as the value that is not expected, so an answer that never ran fails the check below.
    QAbstractPrintDialog::PrintRange offered = QAbstractPrintDialog::AllPages;
    WhenModal([&](QWidget* modal) {
        auto* print = qobject_cast<QPrintDialog*>(modal);
        ASSERT_NE(print, nullptr);
        offered = print->printRange();
        print->accept();
    });
    QTest::mouseClick(Button(dialog.get(), 1098), Qt::LeftButton);
    // The file lies outside this test's own folder and would redirect the documents folder for
    // later tests.
    std::filesystem::remove(std::filesystem::path(configHome) / "user-dirs.dirs");

    EXPECT_EQ(offered, QAbstractPrintDialog::Selection);
    // The header and the end mark together show that the file was written through to its end.
    const std::string pdf = test::ReadFile(documents / "Stovix Log.pdf");
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
    EXPECT_EQ(log.Count(), 12u);
}

}  // namespace
}  // namespace stovix
