/*
 * Lets CPrinter and PrintReport draw on a RecordingCanvas, whose character sizes are fixed, and
 * checks to the pixel where texts and lines land. The tests set the canvas geometry before
 * printing starts, print, and then read canvas.texts and canvas.lines, which hold the calls in
 * drawing order. Expected numbers follow from the canvas: margins of half an inch, a line as high
 * as TextHeight plus InternalLeading, and a text as wide as its characters times charWidth,
 * doubled outside the default font. The later tests print whole reports and check page titles,
 * margins and the order of words.
 */
#include "gui/print/Printer.h"
#include "gui/print/RecordingCanvas.h"
#include "gui/print/ReportPrint.h"

#include "core/certificate/CertData.h"
#include "core/report/CertificateReport.h"
#include "core/report/DiagnosticReport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace stovix {
namespace {

using test::RecordingCanvas;

// The part of a recorded text that the position checks compare. Page, font and colour are left
// out, so tests that need those read canvas.texts directly.
struct Placed {
    int x;
    int top;
    QString text;
};

// Keeps the drawing order, so an expected list must follow it too: a field's label before its
// value, and the pieces of a wrapped text from the top down.
std::vector<Placed> PlacedTexts(const RecordingCanvas& canvas)
{
    std::vector<Placed> placed;
    for (const RecordingCanvas::Text& t : canvas.texts)
        placed.push_back({t.x, t.top, t.text});
    return placed;
}

// Compares the two lists item by item, in order; `what` names the case in a failure message.
void ExpectPlaced(const std::vector<Placed>& got, const std::vector<Placed>& want, const std::string& what)
{
    // The loop below indexes `got` by the size of `want`, so unequal sizes must stop here.
    // ASSERT_EQ returns from this helper only; the calling test goes on.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].text, want[i].text) << what << ", text " << i;
        EXPECT_EQ(got[i].x, want[i].x) << what << ", text " << i << " " << want[i].text.toStdString();
        EXPECT_EQ(got[i].top, want[i].top) << what << ", text " << i << " " << want[i].text.toStdString();
    }
}

// End points and pen width must match exactly, with no tolerance. The page the line was drawn on
// is not compared.
void ExpectLine(const RecordingCanvas::Line& line, QPoint from, QPoint to, int width, QColor colour, bool dotted)
{
    EXPECT_EQ(line.from, from);
    EXPECT_EQ(line.to, to);
    EXPECT_EQ(line.pen.width, width);
    EXPECT_EQ(line.pen.colour, colour);
    EXPECT_EQ(line.pen.dotted, dotted);
}

// Gives `count` copies joined by single blanks, without one at either end. Four-letter words
// therefore take 5 * count - 1 characters: 15 of them are 74, and 16 are 79.
QString Words(const char* word, int count)
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words << QString::fromLatin1(word);
    return words.join(QLatin1Char(' '));
}

// A 600-dpi page, ten-pixel characters and a line of 100 pixels (80 high, 20 of leading).
TEST(PrinterLayout, EveryKindOfLineOnItsPixelsAt600Dpi)
{
    RecordingCanvas canvas;
    CPrinter printer(canvas);
    EXPECT_EQ(printer.StartPrinting(), 1);
    // Half an inch at 600 dpi is 300 pixels, and printing starts at the top margin.
    EXPECT_EQ(printer.TopMargin(), 300);
    EXPECT_EQ(printer.LeftMargin(), 300);
    EXPECT_EQ(printer.m_lineHeight, 100);
    EXPECT_EQ(printer.m_curY, 300);

    printer.SetFont(QStringLiteral("Times New Roman"), 160);
    printer.PrintTitle(QStringLiteral("Stovix"));  // 120 pixels wide in the title font
    // PrintTitle leaves the current line where it was, so the caller makes the room. Three lines
    // take it from 300 to 600, clear of the title's rule at 400.
    EXPECT_EQ(printer.m_curY, 300);
    printer.m_curY += 3 * printer.m_lineHeight;
    printer.SetDefaultFont();
    printer.PrintField(QStringLiteral("Label"), QStringLiteral("Value"));
    printer.PrintRule();
    printer.PrintLine(QStringLiteral("Line"));
    // The field, the rule and the text line take 100 pixels each: 600 to 900.
    EXPECT_EQ(printer.m_curY, 900);
    printer.EndPrinting();
    EXPECT_FALSE(canvas.open);

    // The title starts at (3000 - 120) / 2 = 1440 and at 300 - 50 = 250. "Value" is 5 * 10 = 50
    // pixels wide, so it starts at 2700 - 50 = 2650.
    ExpectPlaced(PlacedTexts(canvas),
                 {{1440, 250, QStringLiteral("Stovix")},  // centred, half a line above the top margin
                  {300, 600, QStringLiteral("Label")},
                  {2650, 600, QStringLiteral("Value")},  // ends at the right margin
                  {300, 800, QStringLiteral("Line")}},
                 "texts");
    EXPECT_FALSE(canvas.texts[0].defaultFont);
    EXPECT_TRUE(canvas.texts[1].defaultFont);
    EXPECT_EQ(canvas.texts[0].colour, QColor(Qt::black));

    ASSERT_EQ(canvas.lines.size(), 3u);
    ExpectLine(canvas.lines[0], {300, 400}, {2700, 400}, 6, QColor(255, 0, 0), false);   // the title's rule
    // The leader fills the gap between the texts: from the label's end at 300 + 50 to the value's
    // start at 2650, 60 pixels below the top of the line.
    ExpectLine(canvas.lines[1], {350, 660}, {2650, 660}, 3, QColor(10, 10, 10), true);   // the leader
    ExpectLine(canvas.lines[2], {300, 700}, {2700, 700}, 6, QColor(15, 15, 15), false);  // the rule
}

TEST(PrinterLayout, TheLineHeightIsTheDefaultFontsWhateverFontIsSelected)
{
    RecordingCanvas canvas;
    CPrinter printer(canvas);
    printer.StartPrinting();
    printer.SetFont(QStringLiteral("Times New Roman"), 360);
    printer.PrintTitle(QStringLiteral("Title"));
    printer.PrintLine(QStringLiteral("in the title font"));
    EXPECT_EQ(printer.m_lineHeight, 100);
    // PrintTitle moves nothing and PrintLine moves one default line, 300 to 400, although the
    // selected font measures 160 + 40 = 200 pixels on this canvas.
    EXPECT_EQ(printer.m_curY, 400);
    ASSERT_EQ(canvas.texts.size(), 2u);
    EXPECT_FALSE(canvas.texts[1].defaultFont);
}

// Lines and fields too wide for the page: a 200-dpi page 1000 pixels wide leaves 800 pixels
// (80 characters) between the margins of 100.
TEST(PrinterLayout, WhatIsWiderThanThePageGoesOnBelowAndStaysBetweenTheMargins)
{
    // One call of PrintField or PrintLine with the texts it must leave on the canvas; `value` is
    // used for fields only.
    struct Case {
        const char* what;
        bool field;
        QString label;  // the line's text when not a field
        QString value;
        std::vector<Placed> placed;
    };
    const QString fifteen = Words("wwww", 15);  // 74 characters
    const QString five = Words("wwww", 5);      // 24 characters
    // Widths are in characters of ten pixels. Beside "L: " the value has 80 - 3 = 77 characters:
    // 15 words take 74 and a sixteenth would make 79, so the rest goes below, each piece ending at
    // 900 (900 - 740 = 160, 900 - 240 = 660). The label of twelve words takes 59, which with the
    // value's 30 is over 80; it wraps within half the line, 40 characters, so eight words (39)
    // stay above and the value shares the label's last line.
    const Case cases[] = {
        {"a field that just fits keeps one line",
         true,
         QString(30, QLatin1Char('a')),
         QString(50, QLatin1Char('b')),
         {{100, 100, QString(30, QLatin1Char('a'))}, {400, 100, QString(50, QLatin1Char('b'))}}},
        {"a long value wraps at blanks into right-aligned lines",
         true,
         QStringLiteral("L: "),
         fifteen + QLatin1Char(' ') + five,
         {{100, 100, QStringLiteral("L: ")}, {160, 100, fifteen}, {660, 200, five}}},
        {"a label wider than half the line wraps first",
         true,
         Words("llll", 12),
         QString(30, QLatin1Char('v')),
         {{100, 100, Words("llll", 8)}, {100, 200, Words("llll", 4)}, {600, 200, QString(30, QLatin1Char('v'))}}},
        {"a long text line wraps at blanks",
         false,
         Words("wwww", 30),
         {},
         {{100, 100, Words("wwww", 16)}, {100, 200, Words("wwww", 14)}}},
        {"a word longer than the line is cut",
         false,
         QString(100, QLatin1Char('x')),
         {},
         {{100, 100, QString(80, QLatin1Char('x'))}, {100, 200, QString(20, QLatin1Char('x'))}}},
        {"a line that fits is left alone",
         false,
         QStringLiteral("  two  blanks  "),
         {},
         {{100, 100, QStringLiteral("  two  blanks  ")}}},
    };
    for (const Case& c : cases) {
        RecordingCanvas canvas;
        canvas.geometry = {200, 200, 1000, 3000};
        CPrinter printer(canvas);
        printer.StartPrinting();
        if (c.field)
            printer.PrintField(c.label, c.value);
        else
            printer.PrintLine(c.label);
        ExpectPlaced(PlacedTexts(canvas), c.placed, c.what);
        // In these cases a field's last label piece shares its line with the first value piece, so
        // a field takes one line fewer than it has texts.
        EXPECT_EQ(printer.m_curY, 100 + 100 * static_cast<int>(c.placed.size() - (c.field ? 1 : 0))) << c.what;
    }
}

TEST(PrinterLayout, TheLeaderOfAWrappedFieldRunsToItsFirstValueLine)
{
    RecordingCanvas canvas;
    canvas.geometry = {200, 200, 1000, 3000};
    CPrinter printer(canvas);
    printer.StartPrinting();
    printer.PrintField(QStringLiteral("L: "), Words("wwww", 20));
    ASSERT_EQ(canvas.lines.size(), 1u);
    // The label ends at 100 + 30 = 130. The first value line holds 15 of the 20 words, 740 pixels,
    // and so starts at 900 - 740 = 160. At 200 dpi the leader is one pixel thick, against three at
    // 600.
    ExpectLine(canvas.lines[0], {130, 160}, {160, 160}, 1, QColor(10, 10, 10), true);
}

TEST(PrinterLayout, AFullPageGoesOnToTheNextAtTheTopMargin)
{
    RecordingCanvas canvas;
    canvas.geometry = {200, 200, 1000, 600};  // four lines between the margins
    CPrinter printer(canvas);
    std::vector<int> finished;
    printer.onPageFull = [&](int page) { finished.push_back(page); };
    printer.StartPrinting();
    for (int i = 0; i < 9; ++i)
        printer.PrintLine(QString::number(i));
    EXPECT_EQ(printer.PageCount(), 3);
    // onPageFull gets the number of the page just filled. Page 3 holds one line and is still open,
    // so it is not reported.
    EXPECT_EQ(finished, (std::vector<int>{1, 2}));
    ASSERT_EQ(canvas.texts.size(), 9u);
    const int pages[9] = {1, 1, 1, 1, 2, 2, 2, 2, 3};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(canvas.texts[i].page, pages[i]) << i;
        // The tops run 100, 200, 300, 400 and start again at 100 on the next page.
        EXPECT_EQ(canvas.texts[i].top, 100 + 100 * (i % 4)) << i;
    }
}

// A report longer than a page carries its title, with its red rule, at the top of every page, and
// its lines go on under it there as they began on the first.
TEST(PrinterLayout, EveryPageOfAReportHasItsTitle)
{
    RecordingCanvas canvas;
    canvas.geometry = {200, 200, 1000, 1200};  // margins of 100; ten lines between them
    Report report;
    report.title = "Title";
    for (int i = 0; i < 30; ++i)
        report.Text(std::to_string(i));
    CPrinter printer(canvas);
    PrintReport(printer, report);

    // Three of the ten lines go to the title, and 30 lines at seven a page fill four pages and
    // leave two lines for a fifth.
    ASSERT_EQ(printer.PageCount(), 5);  // seven lines under the title of each page
    for (int page = 1; page <= printer.PageCount(); ++page) {
        SCOPED_TRACE(page);
        int titles = 0;
        // -1 means that no body text has been seen on this page yet; only the first one sets it.
        int firstLineTop = -1;
        for (const RecordingCanvas::Text& text : canvas.texts) {
            if (text.page != page)
                continue;
            // The title is the only text expected outside the default font, which is how it is
            // told from the report's lines.
            if (!text.defaultFont) {
                EXPECT_EQ(text.text, "Title");
                ++titles;
            } else if (firstLineTop < 0) {
                firstLineTop = text.top;
            }
        }
        EXPECT_EQ(titles, 1);
        EXPECT_EQ(firstLineTop, 100 + 3 * 100);
        int redRules = 0;
        for (const RecordingCanvas::Line& line : canvas.lines)
            redRules += line.page == page && line.pen.colour == QColor(255, 0, 0);
        EXPECT_EQ(redRules, 1);
    }
}

// The words of a text, for comparing what was printed with what the report holds.
QStringList WordsOf(const QString& text)
{
    // Splits at runs of white space and drops empty parts, so neither repeated blanks nor the
    // places where lines were broken affect the comparison.
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// Results with long values, to force wrapping. The processor name has 85 characters, and the page
// used below holds 87 between its margins, so a label of three characters or more already makes
// the field too wide for one line.
DiagnosticReport LongDiagnosticResults()
{
    DiagnosticReport results;
    results.cpu = "Oxide Virtual Turin-like Processor with a name longer than any page is wide, 96 cores";
    results.speed = "2600.00 MHz";
    results.memory = "65536 MB";
    results.operatingSystem = "Debian GNU/Linux 12 (bookworm) (Kernel 6.18.44-fc-virtual-machine-build x86_64)";
    results.startedAt = "22:30:00";
    results.ranFor = "25:00:00";
    results.performance = "100.0 %";
    // Gives every slot a status: passed where the slot has a test, not available elsewhere.
    for (const ModuleSlot& slot : kModuleSlots)
        results.outcome.statuses[slot.slot] = slot.hasTest ? ModuleStatus::Passed : ModuleStatus::NotAvailable;
    results.invariantTsc = true;
    results.clockAtStart = "3400 MHz";
    results.clockMinimum = "1200 MHz";
    results.clockAtEnd = "3300 MHz";
    results.clockSource = "cycle counter";
    return results;
}

// A certificate whose operating system text alone has 79 characters, leaving eight of the 87 on a
// line for its label.
CCertData LongCertificate()
{
    CCertData certificate;
    certificate.programName = "Stovix Pro 3.3 (Lite Edition)";
    certificate.ownerName = "Someone with a very long name that goes on and on";
    certificate.certifierName = "A certifier";
    certificate.certifierEmail = "certifier@example.invalid";
    certificate.issueDateText = "Monday, March 01, 2004 12:00:00";
    certificate.processorName = "Oxide Virtual Turin-like Processor";
    certificate.totalMemory = "65536 MB";
    certificate.operatingSystem = "Debian GNU/Linux 12 (bookworm) (Kernel 6.18.44-fc-virtual-machine-build x86_64)";
    return certificate;
}

// Every report on an A4 page at 300 dpi with 10-point fixed-pitch characters (25 pixels): every
// text stays between the margins and every word of the report is printed, in order.
TEST(PrinterLayout, EveryWordOfAReportIsPrintedBetweenTheMargins)
{
    const struct {
        const char* what;
        Report report;
    } cases[] = {
        {"diagnostic results", LongDiagnosticResults().ToReport("March 01, 2004 at 12:00:00 PM ")},
        {"certificate", CertificateReport(LongCertificate(), 1078142400, "This certificate has expired.")},
    };
    for (const auto& c : cases) {
        RecordingCanvas canvas;
        // Margins of 150 leave 2480 - 300 = 2180 pixels, or 87 whole characters of 25.
        canvas.geometry = {300, 300, 2480, 3508};
        canvas.charWidth = 25;
        CPrinter printer(canvas);
        PrintReport(printer, c.report);

        QStringList printed;
        for (const RecordingCanvas::Text& text : canvas.texts) {
            // The title repeats on each page and is not among the report's lines, so counting it
            // would upset the word order compared below.
            if (!text.defaultFont)
                continue;  // the title
            EXPECT_GE(text.x, 150) << c.what << ": " << text.text.toStdString();
            EXPECT_LE(text.right, 2480 - 150) << c.what << ": " << text.text.toStdString();
            printed << WordsOf(text.text);
        }
        QStringList expected;
        // Label words come before value words, as PrintField draws them. The comparison needs
        // words that fit on a line: a longer one is cut and would be read back as two.
        for (const ReportLine& line : c.report.lines)
            expected << WordsOf(QString::fromStdString(line.text)) << WordsOf(QString::fromStdString(line.value));
        EXPECT_EQ(printed, expected) << c.what;
    }
}

}  // namespace
}  // namespace stovix
