/*
 * Prints the log list and sets up the print dialog for it. The number of selected rows decides
 * what the dialog offers, and its outcome comes back to PrintLog as a plain choice between all
 * rows and the selected ones.
 */
#include "gui/log/LogPrint.h"

#include "core/log/TraceEvent.h"
#include "gui/log/TraceList.h"
#include "gui/print/Printer.h"
#include "gui/print/ReportPrint.h"

#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

namespace stovix {
void PresetLogPdfFile(QPrinter& printer)
{
    PresetPdfFile(printer, QStringLiteral("Stovix Log.pdf"));
}

void PrepareLogPrintDialog(QPrintDialog& dialog, int selectedRows)
{
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintToFile |
                                                       QAbstractPrintDialog::PrintShowPageSize |
                                                       QAbstractPrintDialog::PrintCollateCopies;
    if (selectedRows >= 2)
        options |= QAbstractPrintDialog::PrintSelection;
    dialog.setOptions(options);
    // With 10 rows selected the dialog starts on all pages, with 11 on the selection; the option
    // set above is then present, since 11 is also at least 2.
    dialog.setPrintRange(selectedRows > 10 ? QAbstractPrintDialog::Selection : QAbstractPrintDialog::AllPages);
}

void PrintLog(CPrinter& printer, const CTraceList& list, bool selectionOnly)
{
    printer.StartPrinting();
    auto printRow = [&](int row) {
        const TraceEvent* event = list.Event(row);
        // The event's own colour is used, without the adjustment that the list makes for a dark
        // palette.
        const Rgb color = event->GetColor();
        printer.SetTextColor(QColor(color.r, color.g, color.b));
        printer.PrintLine(QString::fromStdString(event->FormatLine()));
    };
    if (selectionOnly) {
        // SelectedRows() is sorted, which keeps list order; with nothing selected the job starts
        // and ends without a line.
        for (int row : list.SelectedRows())
            printRow(row);
    } else {
        for (int row = 0; row < list.RowCount(); ++row)
            printRow(row);
    }
    printer.EndPrinting();
}

}  // namespace stovix
