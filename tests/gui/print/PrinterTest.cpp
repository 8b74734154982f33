#include "core/report/Report.h"
#include "gui/print/PageScan.h"
#include "gui/print/Printer.h"
#include "gui/print/ReportPrint.h"
#include "gui/print/ShippedFont.h"
#include "support/TempDir.h"

#include <QPrinter>
#include <QProcess>
#include <functional>
#include <gtest/gtest.h>
#include <regex>

namespace stovix {
namespace {

using test::BlankPage;
using test::ExactColour;
using test::InkBands;
using test::InkBounds;

int PdfPageCount(const std::filesystem::path& file)
{
    const std::string pdf = test::ReadFile(file);
    const std::regex page(R"(/Type\s*/Page\b[^s])");
    return static_cast<int>(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

// A report as every report prints it, on a 600-dpi page, in the tests' own font without smoothing:
// the checks look at ranges of pixels, never at the shapes of glyphs.
class PrinterAt600Dpi : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(test::ShippedPrintFonts().family.isEmpty()) << "the shipped font loads"; }

    static constexpr int kWidth = 3000;
    static constexpr int kHeight = 2400;
    static constexpr int kMargin = 300;  // half an inch

    QImage page = BlankPage(kWidth, kHeight, 600);
};

TEST_F(PrinterAt600Dpi, MarginsAndLineWidthsOnThePixels)
{
    int lineHeight = 0;
    int fieldY = 0;
    int ruleY = 0;
    int lineY = 0;
    {
        CPrinter printer(page, test::ShippedPrintFonts());
        EXPECT_EQ(printer.StartPrinting(), 1);
        lineHeight = printer.m_lineHeight;
        printer.SetFont(QStringLiteral("Times New Roman"), 160);
        printer.PrintTitle(QStringLiteral("Stovix Pro Lite"));
        printer.m_curY += 3 * printer.m_lineHeight;
        printer.SetDefaultFont();
        fieldY = printer.m_curY;
        printer.PrintField(QStringLiteral("Label"), QStringLiteral("Value"));
        ruleY = printer.m_curY;
        printer.PrintRule();
        lineY = printer.m_curY;
        printer.PrintLine(QStringLiteral("Line"));
        printer.EndPrinting();
    }
    ASSERT_GT(lineHeight, 0);

    // The title rule: red, 6 pixels thick, from margin to margin, one line below the top margin.
    const QRect red = InkBounds(page, page.rect(), ExactColour(QColor(255, 0, 0)));
    EXPECT_EQ(red.left(), kMargin);
    EXPECT_EQ(red.right(), kWidth - kMargin - 1);
    EXPECT_EQ(red.height(), 6);
    EXPECT_EQ(red.top(), kMargin + lineHeight - 3);

    // The title itself: black, centred, above its rule.
    const QRect title = InkBounds(page, QRect(0, 0, kWidth, red.top()));
    ASSERT_FALSE(title.isEmpty());
    EXPECT_NEAR(title.center().x(), kWidth / 2, lineHeight / 2);
    EXPECT_LT(title.top(), kMargin);

    // The full-width rule: 6 pixels, margin to margin.
    const QRect rule =
        InkBounds(page, QRect(0, ruleY - lineHeight / 2, kWidth, lineHeight), ExactColour(QColor(15, 15, 15)));
    EXPECT_EQ(rule.left(), kMargin);
    EXPECT_EQ(rule.right(), kWidth - kMargin - 1);
    EXPECT_EQ(rule.height(), 6);

    // The leader between "Label" and "Value": 3 pixels thick and dotted.
    const QRect middle(kWidth / 2 - 400, fieldY, 800, ruleY - 4 - fieldY);  // above the rule
    const QRect leader = InkBounds(page, middle);
    // It runs through the window: a dot or the gap after one (three pixels of dot, six of gap) at
    // either end.
    EXPECT_EQ(leader.height(), 3);
    EXPECT_LT(leader.left(), middle.left() + 9);
    EXPECT_GT(leader.right(), middle.right() - 9);
    int gaps = 0;
    for (int x = middle.left(); x <= middle.right(); ++x)
        gaps += !test::IsInk(page.pixel(x, leader.top() + 1));
    EXPECT_GT(gaps, middle.width() / 4) << "the leader is dotted";

    // Text starts at the left margin and the value ends at the right one.
    const QRect field = InkBounds(page, QRect(0, fieldY, kWidth, lineHeight * 3 / 4));
    EXPECT_GE(field.left(), kMargin);
    EXPECT_LT(field.left(), kMargin + lineHeight / 4);
    EXPECT_LE(field.right(), kWidth - kMargin - 1);
    EXPECT_GT(field.right(), kWidth - kMargin - lineHeight / 4);
    const QRect line = InkBounds(page, QRect(0, lineY, kWidth, lineHeight));
    EXPECT_GE(line.left(), kMargin);
    EXPECT_LT(line.left(), kMargin + lineHeight / 4);
    EXPECT_GE(line.top(), lineY);
}

TEST_F(PrinterAt600Dpi, TheLineHeightIsTheDefaultFontsWhateverFontIsSelected)
{
    CPrinter printer(page, test::ShippedPrintFonts());
    printer.StartPrinting();
    const int lineHeight = printer.m_lineHeight;
    // Ten points at 600 dpi are 83 pixels: the line is taller than that but not twice as tall.
    EXPECT_GT(lineHeight, 83);
    EXPECT_LT(lineHeight, 2 * 83);
    EXPECT_EQ(printer.m_curY, kMargin);

    printer.SetFont(QStringLiteral("Times New Roman"), 360);
    printer.PrintTitle(QStringLiteral("Title"));
    EXPECT_EQ(printer.m_curY, kMargin);
    printer.PrintLine(QStringLiteral("title font"));  // fits on the line at 36 points
    EXPECT_EQ(printer.m_lineHeight, lineHeight);
    EXPECT_EQ(printer.m_curY, kMargin + lineHeight);
}

TEST_F(PrinterAt600Dpi, WhatIsWiderThanThePageWrapsAndStaysBetweenTheMargins)
{
    const struct {
        const char* what;
        std::function<void(CPrinter&)> print;
    } cases[] = {
        // Label and value each take more than half of the width between the margins.
        {"a field", [](CPrinter& p) { p.PrintField(QString(30, QLatin1Char('L')), QString(25, QLatin1Char('V'))); }},
        {"a line", [](CPrinter& p) { p.PrintLine(QString(60, QLatin1Char('x'))); }},
    };
    for (const auto& c : cases) {
        QImage sheet = BlankPage(kWidth, kHeight, 600);
        int lineHeight = 0;
        {
            CPrinter printer(sheet, test::ShippedPrintFonts());
            printer.StartPrinting();
            lineHeight = printer.m_lineHeight;
            c.print(printer);
        }
        const QRect ink = InkBounds(sheet, sheet.rect());
        EXPECT_GE(ink.left(), kMargin) << c.what;
        EXPECT_LT(ink.left(), kMargin + lineHeight / 4) << c.what;
        EXPECT_LE(ink.right(), kWidth - kMargin - 1) << c.what;
        EXPECT_GT(ink.right(), kWidth - kMargin - lineHeight) << c.what;
        EXPECT_EQ(InkBands(sheet, sheet.rect()).size(), 2u) << c.what;
    }
}

TEST(Printer, AReportLongerThanAPageGoesOnToMorePages)
{
    test::TempDir dir;
    const auto file = dir / "report.pdf";
    QPrinter device(QPrinter::HighResolution);
    device.setOutputFormat(QPrinter::PdfFormat);
    device.setResolution(600);
    device.setOutputFileName(QString::fromStdString(file.string()));
    int pages = 0;
    {
        CPrinter printer(device);
        printer.StartPrinting();
        EXPECT_EQ(printer.LeftMargin(), 300);
        for (int i = 0; i < 200; ++i)
            printer.PrintLine(QStringLiteral("line %1").arg(i));
        pages = printer.PageCount();
        printer.EndPrinting();
    }
    EXPECT_GT(pages, 1);
    EXPECT_EQ(PdfPageCount(file), pages);
}

TEST(Printer, DestroyingAnOpenJobCompletesTheDocument)
{
    test::TempDir dir;
    const auto file = dir / "report.pdf";
    QPrinter device(QPrinter::HighResolution);
    device.setOutputFormat(QPrinter::PdfFormat);
    device.setOutputFileName(QString::fromStdString(file.string()));
    {
        CPrinter printer(device);
        printer.StartPrinting();
        printer.PrintLine(QStringLiteral("no EndPrinting"));
        EXPECT_TRUE(printer.IsPrinting());
    }
    const std::string pdf = test::ReadFile(file);
    ASSERT_GE(pdf.size(), 6u);
    EXPECT_NE(pdf.find("%%EOF", pdf.size() - 8), std::string::npos);
    EXPECT_EQ(PdfPageCount(file), 1);
}

// pdftotext comes with poppler-utils, which scripts/install-deps.sh installs.
TEST(Printer, TheTextOfAPdfReportIsTheReportsTextWithItsBlanks)
{
    test::TempDir dir;
    const auto file = dir / "report.pdf";
    QPrinter device(QPrinter::HighResolution);
    device.setOutputFormat(QPrinter::PdfFormat);
    device.setOutputFileName(QString::fromStdString(file.string()));
    Report report;
    report.title = "Stovix Pro 3.3 (Lite Edition)";
    report.Text("Generated by Stovix Pro 3.3 (Lite Edition)")
        .Blank()
        .Rule()
        .Field("Operating System: ", "Debian GNU/Linux 12 (bookworm)");
    {
        CPrinter printer(device, test::ShippedPrintFonts());
        PrintReport(printer, report);
    }

    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QString::fromStdString(file.string()), QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(60000)) << "pdftotext (poppler-utils) runs";
    ASSERT_EQ(pdftotext.exitCode(), 0) << pdftotext.readAllStandardError().toStdString();
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_FALSE(text.contains(QLatin1Char('\t'))) << text.toStdString();
    for (const char* line : {"Stovix Pro 3.3 (Lite Edition)", "Generated by Stovix Pro 3.3 (Lite Edition)",
                             "Operating System:", "Debian GNU/Linux 12 (bookworm)"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(line))) << line << " in:\n" << text.toStdString();
}

}  // namespace
}  // namespace stovix
