#include "gui/print/ReportPrint.h"

#include "core/report/Report.h"
#include "gui/print/Printer.h"

namespace stovix {

void PrintReport(CPrinter& printer, const Report& report)
{
    printer.StartPrinting();
    if (!report.title.empty()) {
        printer.SetFont(QString::fromStdString(report.titleFace), report.titleTenthsOfPoint);
        printer.PrintTitle(QString::fromStdString(report.title));
        printer.m_curY += report.linesAfterTitle * printer.m_lineHeight;
        printer.SetDefaultFont();
    }
    for (const ReportLine& line : report.lines) {
        switch (line.kind) {
        case ReportLine::Kind::Text:
            printer.PrintLine(QString::fromStdString(line.text));
            break;
        case ReportLine::Kind::Field:
            printer.PrintField(QString::fromStdString(line.text), QString::fromStdString(line.value));
            break;
        case ReportLine::Kind::Rule:
            printer.PrintRule();
            break;
        }
    }
    printer.EndPrinting();
}

}  // namespace stovix
