#pragma once

class QPrintDialog;
class QPrinter;
class QString;

namespace stovix {

class CPrinter;
struct Report;

// Prints `report` as one job of `printer` (started and ended here): the title in the title font
// with the lines after it, on every page, then the text lines, fields and rules in the default
// font.
void PrintReport(CPrinter& printer, const Report& report);

// Without a printer the print dialog offers only a PDF file: gives `printer` the file `fileName`
// in the documents folder (the home folder when there is none). Call before the dialog is made.
void PresetPdfFile(QPrinter& printer, const QString& fileName);

// The print dialog of a report: printer and copies; no page range, no selection. Printing to a
// file stays offered: without a printer it is the only choice the dialog has.
void PrepareReportPrintDialog(QPrintDialog& dialog);

}  // namespace stovix
