#pragma once

class QPrintDialog;
class QPrinter;

namespace stovix {

class CPrinter;
struct Report;

// Without a printer the print dialog offers only a PDF file: gives `printer` a file name for it in
// the documents folder. Call before the dialog is made.
void PresetResultsPdfFile(QPrinter& printer);

// The print dialog of the results: printer and copies; no page range, no selection. Printing to a
// file stays offered: without a printer it is the only choice the dialog has.
void PrepareResultsPrintDialog(QPrintDialog& dialog);

// Prints `report` as one job of `printer` (started and ended here): the title in its font, then
// every line in the printer's default font.
void PrintDiagnosticReport(CPrinter& printer, const Report& report);

}  // namespace stovix
