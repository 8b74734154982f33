/*
 * Turns a Report into one job of a CPrinter, handing each line to the print call for its kind and
 * rendering pictures from SVG text. The other two functions set up a QPrinter and its print dialog
 * beforehand; PrintReport does not depend on them.
 */
#include "gui/print/ReportPrint.h"

#include "core/report/Report.h"
#include "gui/print/Printer.h"

#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QSvgRenderer>

namespace stovix {
namespace {

// A view box 800 wide and 400 high gives a ratio of 0.5. SVG that does not load, or whose box is
// empty, prints nothing, which also keeps a zero width out of the division.
void PrintSvg(CPrinter& printer, const std::string& svg)
{
    QSvgRenderer renderer(QByteArray::fromStdString(svg));
    const QRectF box = renderer.viewBoxF();
    if (!renderer.isValid() || box.isEmpty())
        return;
    printer.PrintPicture(box.height() / box.width(),
                         [&](QPainter& painter, const QRectF& area) { renderer.render(&painter, area); });
}

}  // namespace

void PrintReport(CPrinter& printer, const Report& report)
{
    // StartPrinting clears the page title, so the title has to be set after it.
    printer.StartPrinting();
    if (!report.title.empty())
        printer.SetPageTitle(QString::fromStdString(report.titleFace), report.titleTenthsOfPoint,
                             QString::fromStdString(report.title), report.linesAfterTitle);
    for (const ReportLine& line : report.lines) {
        switch (line.kind) {
        case ReportLine::Kind::Text: printer.PrintLine(QString::fromStdString(line.text)); break;
        case ReportLine::Kind::Field:
            printer.PrintField(QString::fromStdString(line.text), QString::fromStdString(line.value));
            break;
        case ReportLine::Kind::Rule: printer.PrintRule(); break;
        case ReportLine::Kind::Picture: PrintSvg(printer, line.text); break;
        }
    }
    printer.EndPrinting();
}

void PresetPdfFile(QPrinter& printer, const QString& fileName)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty() || !printer.outputFileName().isEmpty())
        return;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    printer.setOutputFileName(QDir(folder).filePath(fileName));
}

void PrepareReportPrintDialog(QPrintDialog& dialog)
{
    // setOptions replaces the whole set, so options not listed here, such as PrintPageRange and
    // PrintSelection, are off.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize |
                      QAbstractPrintDialog::PrintCollateCopies);
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
}

}  // namespace stovix
