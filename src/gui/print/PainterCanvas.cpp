#include "gui/print/PainterCanvas.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPrinter>
#include <algorithm>
#include <cmath>

namespace stovix {
namespace {

// The default font's size: the customary size of fixed-pitch report text.
constexpr int kDefaultFontPoints = 10;

}  // namespace

PainterCanvas::PainterCanvas(QPaintDevice& device, PrintFonts fonts) : m_device(device), m_fonts(std::move(fonts)) {}

bool PainterCanvas::Begin()
{
    if (auto* printer = dynamic_cast<QPrinter*>(&m_device))
        printer->setDocName(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    if (!m_painter.begin(&m_device))
        return false;
    m_painter.setRenderHint(QPainter::TextAntialiasing, m_fonts.antialias);
    return true;
}

void PainterCanvas::End()
{
    if (m_painter.isActive())
        m_painter.end();
}

void PainterCanvas::NewPage()
{
    if (auto* paged = dynamic_cast<QPagedPaintDevice*>(&m_device)) {
        paged->newPage();
        return;
    }
    // A device without pages of its own holds one page at a time: it is cleared for the next.
    m_painter.save();
    m_painter.resetTransform();
    m_painter.setClipping(false);
    m_painter.fillRect(QRect(0, 0, m_device.width(), m_device.height()), Qt::white);
    m_painter.restore();
}

PageGeometry PainterCanvas::Geometry() const
{
    return {m_device.logicalDpiX(), m_device.logicalDpiY(), m_device.width(), m_device.height()};
}

void PainterCanvas::Select(QFont font)
{
    if (!m_fonts.family.isEmpty())
        font.setFamilies({m_fonts.family});
    if (!m_fonts.antialias)
        font.setStyleStrategy(QFont::NoAntialias);
    m_painter.setFont(font);
}

void PainterCanvas::SelectDefaultFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(kDefaultFontPoints);
    Select(font);
}

void PainterCanvas::SelectFont(const QString& faceName, int tenthsOfPoint)
{
    QFont font(faceName);
    font.setPointSizeF(tenthsOfPoint / 10.0);
    Select(font);
}

int PainterCanvas::TextWidth(const QString& text) const
{
    return QFontMetrics(m_painter.font(), &m_device).horizontalAdvance(text);
}

int PainterCanvas::TextHeight() const
{
    return QFontMetrics(m_painter.font(), &m_device).height();
}

int PainterCanvas::InternalLeading() const
{
    // The part of the character height above the em square.
    const double em = m_painter.font().pointSizeF() * m_device.logicalDpiY() / 72.0;
    return std::max(0, TextHeight() - static_cast<int>(std::lround(em)));
}

void PainterCanvas::DrawText(int x, int top, const QString& text)
{
    // Word by word, each at its place on the line: blanks are gaps, never glyphs. A PDF writer
    // maps the blank's glyph back to a tab in the file's text, so text copied from a report would
    // otherwise hold tabs; a reader sees a gap as a blank.
    const QFontMetricsF metrics(m_painter.font(), &m_device);
    const double baseline = top + QFontMetrics(m_painter.font(), &m_device).ascent();
    m_painter.save();
    m_painter.setPen(m_textColour);
    const qsizetype length = text.size();
    qsizetype start = 0;
    while (start < length) {
        while (start < length && text[start] == QLatin1Char(' '))
            ++start;
        if (start == length)
            break;
        qsizetype end = text.indexOf(QLatin1Char(' '), start);
        if (end < 0)
            end = length;
        const double offset = metrics.horizontalAdvance(text.left(start));
        m_painter.drawText(QPointF(x + offset, baseline), text.mid(start, end - start));
        start = end;
    }
    m_painter.restore();
}

void PainterCanvas::DrawLine(QPoint from, QPoint to, const PagePen& pen)
{
    m_painter.save();
    m_painter.setPen(QPen(pen.colour, pen.width, pen.dotted ? Qt::DotLine : Qt::SolidLine, Qt::FlatCap));
    m_painter.drawLine(from, to);
    m_painter.restore();
}

void PainterCanvas::SetTextColor(const QColor& colour)
{
    m_textColour = colour;
}

void PainterCanvas::DrawPicture(const QRectF& area, const std::function<void(QPainter&, const QRectF&)>& draw)
{
    m_painter.save();
    draw(m_painter, area);
    m_painter.restore();
}

}  // namespace stovix
