/*
 * Lays out a report from top to bottom on a PageCanvas, which measures and paints while this code
 * picks the positions. StartPrinting comes first, as it takes the line height and margins that the
 * later calls compute with. Lines, fields, rules and pictures are drawn at m_curY, go to a new
 * page when short of room, and then move m_curY down. When the canvas refuses the job, m_open is
 * false and the drawing calls do nothing.
 */
#include "gui/print/Printer.h"

#include "gui/print/TextWrap.h"

namespace stovix {

CPrinter::CPrinter(QPaintDevice& device, PrintFonts fonts)
    : m_ownCanvas(std::make_unique<PainterCanvas>(device, std::move(fonts))), m_canvas(m_ownCanvas.get())
{
}

CPrinter::CPrinter(PageCanvas& canvas) : m_canvas(&canvas) {}

CPrinter::~CPrinter()
{
    if (m_printing)
        EndPrinting();
}

int CPrinter::StartPrinting()
{
    m_pageTitle.reset();
    m_open = m_canvas->Begin();
    m_printing = true;
    m_pageCount = 1;
    // The default font has to be selected before the line height is taken below, since the canvas
    // measures in the font selected at that moment.
    SetDefaultFont();
    m_textColour = Qt::black;
    m_canvas->SetTextColor(m_textColour);

    m_lineHeight = m_canvas->TextHeight() + m_canvas->InternalLeading();
    const PageGeometry page = m_canvas->Geometry();
    m_dpiX = page.dpiX;
    m_topMargin = page.dpiY / 2;
    m_leftMargin = page.dpiX / 2;
    m_pageHeight = page.height;
    m_pageWidth = page.width;
    m_curY = m_topMargin;
    return 1;
}

void CPrinter::EndPrinting()
{
    if (m_open)
        m_canvas->End();
    m_open = false;
    m_printing = false;
}

void CPrinter::NewPage()
{
    // The callback runs while the finished page is still on the canvas. EndPrinting does not call
    // it, so the last page of a job is not announced.
    if (onPageFull)
        onPageFull(m_pageCount);
    m_canvas->NewPage();
    ++m_pageCount;
    m_curY = m_topMargin;
    PrintPageTitle();
}

// Call after StartPrinting, which forgets the title, and before the page's first line, since the
// title goes to the top of the current page at once.
void CPrinter::SetPageTitle(const QString& face, int tenthsOfPoint, const QString& title, int linesAfter)
{
    m_pageTitle = PageTitle{face, tenthsOfPoint, title, linesAfter};
    PrintPageTitle();
}

void CPrinter::PrintPageTitle()
{
    if (!m_pageTitle)
        return;
    SetFont(m_pageTitle->face, m_pageTitle->tenthsOfPoint);
    PrintTitle(m_pageTitle->title);
    m_curY += m_pageTitle->linesAfter * m_lineHeight;
    SetDefaultFont();
}

// With a page 1000 high, a margin of 100 and lines of 50, a line at 850 ends at 900 and stays,
// while one at 851 goes to the next page.
void CPrinter::MakeRoomForLine()
{
    // A line that does not fit even on an empty page is printed anyway.
    if (m_curY > m_topMargin && m_curY + m_lineHeight > m_pageHeight - m_topMargin)
        NewPage();
}

QStringList CPrinter::Wrap(const QString& text, int maxWidth) const
{
    return WrapText(text, maxWidth, [this](const QString& piece) { return m_canvas->TextWidth(piece); });
}

void CPrinter::PrintTitle(const QString& text)
{
    if (!m_open)
        return;
    // With a margin of 100 and lines of 20, the title's top is 100 + 20 - 30 = 90 and the rule
    // lies at 120.
    const int y = m_topMargin + m_lineHeight - (3 * m_lineHeight) / 2;
    const int x = m_pageWidth / 2 - m_canvas->TextWidth(text) / 2;
    m_canvas->SetTextColor(Qt::black);
    m_canvas->DrawText(x, y, text);
    m_canvas->SetTextColor(m_textColour);
    const int ruleY = m_topMargin + m_lineHeight;
    m_canvas->DrawLine({m_leftMargin, ruleY}, {m_pageWidth - m_leftMargin, ruleY},
                       {m_dpiX / 100, QColor(255, 0, 0), false});
}

void CPrinter::PrintLine(const QString& text)
{
    if (!m_open)
        return;
    for (const QString& piece : Wrap(text, PrintableWidth())) {
        MakeRoomForLine();
        m_canvas->DrawText(m_leftMargin, m_curY, piece);
        m_curY += m_lineHeight;
    }
}

void CPrinter::PrintField(const QString& label, const QString& value)
{
    if (!m_open)
        return;
    QString labelLine = label;
    QStringList valueLines{value};
    if (m_canvas->TextWidth(label) + m_canvas->TextWidth(value) > PrintableWidth()) {
        // Side by side they would run off the page: the label keeps at most half the line (its
        // first pieces on lines of their own), the value wraps beside it and below it.
        QStringList labelLines = Wrap(label, PrintableWidth() / 2);
        labelLine = labelLines.takeLast();
        for (const QString& piece : labelLines)
            PrintLine(piece);
        // On a printable width of 1000, a label of 700 and a value of 600 do not fit. If the
        // label's last piece is 200 wide and the two blanks 20, the value wraps at 780, on the
        // lines below as well.
        const int room = PrintableWidth() - m_canvas->TextWidth(labelLine) - m_canvas->TextWidth(QStringLiteral("  "));
        valueLines = Wrap(value, room);
    }

    MakeRoomForLine();
    const int valueX = m_pageWidth - m_canvas->TextWidth(valueLines.front()) - m_leftMargin;
    const int leaderStart = m_leftMargin + m_canvas->TextWidth(labelLine);
    const int leaderY = m_curY + static_cast<int>(0.75 * m_canvas->TextHeight());
    m_canvas->DrawText(m_leftMargin, m_curY, labelLine);
    m_canvas->DrawText(valueX, m_curY, valueLines.front());
    // Below 200 dpi the division gives a width of 0, which QPen draws as a one-pixel line.
    m_canvas->DrawLine({leaderStart, leaderY}, {valueX, leaderY}, {m_dpiX / 200, QColor(10, 10, 10), true});
    m_curY += m_lineHeight;
    for (qsizetype i = 1; i < valueLines.size(); ++i) {
        MakeRoomForLine();
        m_canvas->DrawText(m_pageWidth - m_canvas->TextWidth(valueLines[i]) - m_leftMargin, m_curY, valueLines[i]);
        m_curY += m_lineHeight;
    }
}

void CPrinter::PrintRule()
{
    if (!m_open)
        return;
    MakeRoomForLine();
    m_canvas->DrawLine({m_leftMargin, m_curY}, {m_pageWidth - m_leftMargin, m_curY},
                       {m_dpiX / 100, QColor(15, 15, 15), false});
    m_curY += m_lineHeight;
}

void CPrinter::PrintPicture(double heightPerWidth, const std::function<void(QPainter&, const QRectF&)>& draw)
{
    // The negated comparison turns away a NaN ratio too.
    if (!m_open || !(heightPerWidth > 0.0))
        return;
    int width = m_pageWidth - 2 * m_leftMargin;
    int height = static_cast<int>(std::lround(width * heightPerWidth));
    // Short of room, a picture shrinks to as little as half its height to stay on this page with
    // two lines under it (a report's closing rule and date), and otherwise goes on the next page.
    // One taller than a page is printed anyway, from the top of one.
    const int room = m_pageHeight - m_topMargin - m_curY - 2 * m_lineHeight;
    if (m_curY > m_topMargin && height > room) {
        // If the picture wants 800 and 500 is left, 1000 >= 800 holds and it is drawn 500 high,
        // narrowed to keep its shape. With 300 left, 600 < 800 and it moves to a new page at full
        // size.
        if (2 * room >= height) {
            height = room;
            width = static_cast<int>(std::lround(room / heightPerWidth));
        } else {
            NewPage();
        }
    }
    m_canvas->DrawPicture(QRectF(m_leftMargin, m_curY, width, height), draw);
    m_curY += height + m_lineHeight / 2;
}

void CPrinter::SetTextColor(const QColor& color)
{
    m_textColour = color;
    if (m_open)
        m_canvas->SetTextColor(color);
}

void CPrinter::SetFont(const QString& faceName, int tenthsOfPoint)
{
    if (m_open)
        m_canvas->SelectFont(faceName, tenthsOfPoint);
}

void CPrinter::SetDefaultFont()
{
    if (m_open)
        m_canvas->SelectDefaultFont();
}

}  // namespace stovix
