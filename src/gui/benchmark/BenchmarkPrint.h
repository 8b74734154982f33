#pragma once

class QPrintDialog;
class QPrinter;

namespace stovix {

class CPrinter;
struct Report;

// Without a printer the print dialog offers only a PDF file: gives `printer` a file name for it in
// the documents folder. Call before the dialog is made; it reads the name when it is made.
void PresetBenchmarkPdfFile(QPrinter& printer);

// Sets up the print dialog for the benchmark report: no page range, no selection; printing to a
// PDF file stays offered (it is the only choice on a machine without printers).
void PrepareBenchmarkPrintDialog(QPrintDialog& dialog);

// Prints `report` as one job of `printer` (started and ended here): the title in its font over
// the red rule, then the lines in the default font.
void PrintBenchmarkReport(CPrinter& printer, const Report& report);

}  // namespace stovix
