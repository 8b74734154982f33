#pragma once

#include "gui/print/PainterCanvas.h"

#include <QColor>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QPaintDevice;

namespace stovix {

// The text-report printer behind every printout: lays out a page on a canvas (a printer, a PDF
// writer, an image) at its resolution, keeping a current line that moves down the page. Half an
// inch of margin on every side; the line height is that of the default font. A report longer than
// a page goes on to further pages with the same margins, and every character stays between the
// margins: a text line wider than the page wraps at blanks, and a field whose label and value do
// not fit side by side continues its value on right-aligned lines below.
//
// Usage: construct on the device, StartPrinting, (SetFont, PrintTitle, move m_curY down,
// SetDefaultFont), any PrintLine / PrintField / PrintRule, EndPrinting. Errors of the device are
// not reported: a job that cannot open prints nothing.
class CPrinter {
public:
    explicit CPrinter(QPaintDevice& device, PrintFonts fonts = {});
    // Lays out on `canvas`, which must outlive the printer.
    explicit CPrinter(PageCanvas& canvas);
    // Ends an open job, so a caller that skips EndPrinting still completes the document.
    virtual ~CPrinter();
    CPrinter(const CPrinter&) = delete;
    CPrinter& operator=(const CPrinter&) = delete;

    // Opens the job and its first page; always 1.
    int StartPrinting();
    // Closes the page and the job.
    void EndPrinting();

    // A centred title about half a line above the top margin, with a red rule below it, in the
    // current font. Does not move the current line.
    virtual void PrintTitle(const QString& text);
    // Selects a font by face name and height in tenths of a point.
    virtual void SetFont(const QString& faceName, int tenthsOfPoint);
    // Selects the default font: the system's fixed-pitch font.
    virtual void SetDefaultFont();

    // The heading of every page of the job from now on, this one included: `title` in `face` at
    // `tenthsOfPoint` (PrintTitle), then `linesAfter` lines of room under it and the default
    // font again. A report that runs over more pages carries its title on each.
    void SetPageTitle(const QString& face, int tenthsOfPoint, const QString& title, int linesAfter);

    // One line at the left margin, in the text colour; wider than the page, it wraps at blanks.
    void PrintLine(const QString& text);
    // The label at the left margin, the value ending at the right margin and a dotted leader
    // between them. A value that does not fit beside its label goes on over further lines.
    void PrintField(const QString& label, const QString& value);
    // A full-width solid rule at the current line.
    void PrintRule();
    // A picture across the printable width, `heightPerWidth` times as high as wide, drawn by
    // `draw` into the rectangle it is given. Short of room under the current line (with two lines
    // under it) it shrinks to as little as half its height, or else goes on a new page. The current line moves half a
    // line below it.
    void PrintPicture(double heightPerWidth, const std::function<void(QPainter&, const QRectF&)>& draw);

    // The colour of the text drawn from now on (black at the start of a job).
    void SetTextColor(const QColor& color);

    // Devices without pages of their own (an image) hold one page at a time: this is called when
    // the page is full, before it is cleared for the next one. Printers and PDF writers start a
    // new sheet instead; it is called for them too.
    std::function<void(int finishedPage)> onPageFull;

    bool IsPrinting() const { return m_printing; }
    int PageCount() const { return m_pageCount; }
    int TopMargin() const { return m_topMargin; }
    int LeftMargin() const { return m_leftMargin; }
    int PageWidth() const { return m_pageWidth; }

    // The top of the current line, in device pixels; report code may move it down.
    int m_curY = 0;
    // Character height plus internal leading of the default font, measured when the job starts.
    int m_lineHeight = 0;

private:
    // Starts a new page when the current line would end below the bottom margin.
    void MakeRoomForLine();
    void NewPage();
    // Breaks `text` into pieces no wider than `maxWidth` in the current font.
    QStringList Wrap(const QString& text, int maxWidth) const;
    int PrintableWidth() const { return m_pageWidth - 2 * m_leftMargin; }
    void PrintPageTitle();

    struct PageTitle {
        QString face;
        int tenthsOfPoint = 0;
        QString title;
        int linesAfter = 0;
    };
    std::optional<PageTitle> m_pageTitle;

    std::unique_ptr<PageCanvas> m_ownCanvas;
    PageCanvas* m_canvas;
    int m_topMargin = 0;
    int m_leftMargin = 0;
    int m_pageHeight = 0;
    int m_pageWidth = 0;
    int m_dpiX = 0;
    bool m_printing = false;
    bool m_open = false;  // the canvas took the job
    int m_pageCount = 0;
    QColor m_textColour;
};

}  // namespace stovix
