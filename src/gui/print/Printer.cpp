#include "gui/print/Printer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPagedPaintDevice>
#include <QPrinter>
#include <cmath>

namespace stovix {
namespace {

// The default font's size: the customary size of fixed-pitch report text.
constexpr int kDefaultFontPoints = 10;

}  // namespace

CPrinter::CPrinter(QPaintDevice& device) : m_device(&device) {}

CPrinter::~CPrinter()
{
    if (m_printing)
        EndPrinting();
}

int CPrinter::StartPrinting()
{
    if (auto* printer = dynamic_cast<QPrinter*>(m_device))
        printer->setDocName(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    m_painter.begin(m_device);
    m_printing = true;
    m_pageCount = 1;
    SetDefaultFont();
    m_painter.setPen(Qt::black);

    // Character height plus internal leading: the part of the height above the em square counts
    // twice, as in the printer's own metrics.
    const QFontMetrics metrics(m_painter.font(), m_device);
    const double em = m_painter.font().pointSizeF() * m_device->logicalDpiY() / 72.0;
    const int internalLeading = std::max(0, metrics.height() - static_cast<int>(std::lround(em)));
    m_lineHeight = metrics.height() + internalLeading;

    m_dpiX = m_device->logicalDpiX();
    m_topMargin = m_device->logicalDpiY() / 2;
    m_leftMargin = m_dpiX / 2;
    m_pageHeight = m_device->height();
    m_pageWidth = m_device->width();
    m_curY = m_topMargin;
    return 1;
}

void CPrinter::EndPrinting()
{
    if (m_painter.isActive())
        m_painter.end();
    m_printing = false;
}

void CPrinter::NewPage()
{
    if (onPageFull)
        onPageFull(m_pageCount);
    if (auto* paged = dynamic_cast<QPagedPaintDevice*>(m_device)) {
        paged->newPage();
    } else {
        m_painter.save();
        m_painter.resetTransform();
        m_painter.setClipping(false);
        m_painter.fillRect(QRect(0, 0, m_device->width(), m_device->height()), Qt::white);
        m_painter.restore();
    }
    ++m_pageCount;
    m_curY = m_topMargin;
}

void CPrinter::MakeRoomForLine()
{
    // A line that does not fit even on an empty page is printed anyway.
    if (m_curY > m_topMargin && m_curY + m_lineHeight > m_pageHeight - m_topMargin)
        NewPage();
}

void CPrinter::DrawTextTop(int x, int y, const QString& text)
{
    m_painter.drawText(x, y + m_painter.fontMetrics().ascent(), text);
}

void CPrinter::PrintTitle(const QString& text)
{
    if (!m_painter.isActive())
        return;
    const int y = m_topMargin + m_lineHeight - (3 * m_lineHeight) / 2;
    const int x = m_pageWidth / 2 - m_painter.fontMetrics().horizontalAdvance(text) / 2;
    m_painter.save();
    m_painter.setPen(Qt::black);
    DrawTextTop(x, y, text);
    const int ruleY = m_topMargin + m_lineHeight;
    m_painter.setPen(QPen(QColor(255, 0, 0), m_dpiX / 100, Qt::SolidLine, Qt::FlatCap));
    m_painter.drawLine(m_leftMargin, ruleY, m_pageWidth - m_leftMargin, ruleY);
    m_painter.restore();
}

void CPrinter::PrintLine(const QString& text)
{
    if (!m_painter.isActive())
        return;
    MakeRoomForLine();
    DrawTextTop(m_leftMargin, m_curY, text);
    m_curY += m_lineHeight;
}

void CPrinter::PrintField(const QString& label, const QString& value)
{
    if (!m_painter.isActive())
        return;
    MakeRoomForLine();
    const QFontMetrics metrics = m_painter.fontMetrics();
    const int valueX = m_pageWidth - metrics.horizontalAdvance(value) - m_leftMargin;
    const int leaderStart = m_leftMargin + metrics.horizontalAdvance(label);
    const int leaderY = m_curY + static_cast<int>(0.75 * metrics.height());
    DrawTextTop(m_leftMargin, m_curY, label);
    DrawTextTop(valueX, m_curY, value);
    m_painter.save();
    m_painter.setPen(QPen(QColor(10, 10, 10), m_dpiX / 200, Qt::DotLine, Qt::FlatCap));
    m_painter.drawLine(leaderStart, leaderY, valueX, leaderY);
    m_painter.restore();
    m_curY += m_lineHeight;
}

void CPrinter::PrintRule()
{
    if (!m_painter.isActive())
        return;
    MakeRoomForLine();
    m_painter.save();
    m_painter.setPen(QPen(QColor(15, 15, 15), m_dpiX / 100, Qt::SolidLine, Qt::FlatCap));
    m_painter.drawLine(m_leftMargin, m_curY, m_pageWidth - m_leftMargin, m_curY);
    m_painter.restore();
    m_curY += m_lineHeight;
}

void CPrinter::PrintPicture(double heightPerWidth, const std::function<void(QPainter&, const QRectF&)>& draw)
{
    if (!m_painter.isActive() || !(heightPerWidth > 0.0))
        return;
    int width = m_pageWidth - 2 * m_leftMargin;
    int height = static_cast<int>(std::lround(width * heightPerWidth));
    // Short of room, a picture shrinks to as little as half its height to stay on this page with
    // two lines under it (a report's closing rule and date), and otherwise goes on the next page.
    // One taller than a page is printed anyway, from the top of one.
    const int room = m_pageHeight - m_topMargin - m_curY - 2 * m_lineHeight;
    if (m_curY > m_topMargin && height > room) {
        if (2 * room >= height) {
            height = room;
            width = static_cast<int>(std::lround(room / heightPerWidth));
        } else {
            NewPage();
        }
    }
    m_painter.save();
    draw(m_painter, QRectF(m_leftMargin, m_curY, width, height));
    m_painter.restore();
    m_curY += height + m_lineHeight / 2;
}

void CPrinter::SetTextColor(const QColor& color)
{
    if (!m_painter.isActive())
        return;
    m_painter.setPen(color);
}

void CPrinter::SetFont(const QString& faceName, int tenthsOfPoint)
{
    if (!m_painter.isActive())
        return;
    QFont font(faceName);
    font.setPointSizeF(tenthsOfPoint / 10.0);
    m_painter.setFont(font);
}

void CPrinter::SetDefaultFont()
{
    if (!m_painter.isActive())
        return;
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(kDefaultFontPoints);
    m_painter.setFont(font);
}

}  // namespace stovix
