#include "gui/print/Printer.h"
#include "gui/print/PageScan.h"
#include "support/TempDir.h"

#include <QPrinter>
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

// A report as every report prints it, on a 600-dpi page.
class PrinterAt600Dpi : public testing::Test {
protected:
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
        CPrinter printer(page);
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
    const QRect rule = InkBounds(page, QRect(0, ruleY - lineHeight / 2, kWidth, lineHeight),
                                 ExactColour(QColor(15, 15, 15)));
    EXPECT_EQ(rule.left(), kMargin);
    EXPECT_EQ(rule.right(), kWidth - kMargin - 1);
    EXPECT_EQ(rule.height(), 6);

    // The leader between "Label" and "Value": 3 pixels thick and dotted.
    const QRect middle(kWidth / 2 - 400, fieldY, 800, ruleY - 4 - fieldY);  // above the rule
    const QRect leader = InkBounds(page, middle);
    EXPECT_EQ(leader.height(), 3);
    EXPECT_EQ(leader.left(), middle.left());
    EXPECT_EQ(leader.right(), middle.right());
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
    CPrinter printer(page);
    printer.StartPrinting();
    const int lineHeight = printer.m_lineHeight;
    // Ten points at 600 dpi are 83 pixels: the line is taller than that but not twice as tall.
    EXPECT_GT(lineHeight, 83);
    EXPECT_LT(lineHeight, 2 * 83);
    EXPECT_EQ(printer.m_curY, kMargin);

    printer.SetFont(QStringLiteral("Times New Roman"), 360);
    printer.PrintTitle(QStringLiteral("Title"));
    EXPECT_EQ(printer.m_curY, kMargin);
    printer.PrintLine(QStringLiteral("in the title font"));
    EXPECT_EQ(printer.m_lineHeight, lineHeight);
    EXPECT_EQ(printer.m_curY, kMargin + lineHeight);
}

TEST_F(PrinterAt600Dpi, AFieldWiderThanThePageOverlapsAndIsNeitherClippedNorWrapped)
{
    int fieldY = 0;
    int lineHeight = 0;
    {
        CPrinter printer(page);
        printer.StartPrinting();
        fieldY = printer.m_curY;
        lineHeight = printer.m_lineHeight;
        // Label and value each take more than half of the width between the margins.
        printer.PrintField(QString(30, QLatin1Char('L')), QString(25, QLatin1Char('V')));
    }
    const QRect field = InkBounds(page, page.rect());
    EXPECT_GE(field.left(), kMargin);
    EXPECT_LT(field.left(), kMargin + lineHeight / 4);
    EXPECT_GT(field.right(), kWidth - kMargin - lineHeight / 4);
    EXPECT_LE(field.right(), kWidth - kMargin - 1);
    EXPECT_EQ(InkBands(page, page.rect()).size(), 1u);
    EXPECT_LT(field.bottom(), fieldY + lineHeight);
}

TEST_F(PrinterAt600Dpi, ALongLineRunsPastTheRightMargin)
{
    {
        CPrinter printer(page);
        printer.StartPrinting();
        printer.PrintLine(QString(200, QLatin1Char('x')));
    }
    const QRect ink = InkBounds(page, page.rect());
    EXPECT_EQ(ink.right(), kWidth - 1);
    EXPECT_EQ(InkBands(page, page.rect()).size(), 1u);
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

}  // namespace
}  // namespace stovix
