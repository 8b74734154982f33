#pragma once

class QPrintDialog;
class QPrinter;

namespace stovix {

class CPrinter;
class CTraceList;

// Without a printer the print dialog offers only a PDF file: gives `printer` a file name for it in
// the documents folder. Call before the dialog is made; it reads the name when it is made.
void PresetLogPdfFile(QPrinter& printer);

// Sets up the print dialog for printing the log with `selectedRows` rows selected: no page range;
// "Selection" offered only for two or more rows and chosen in advance for more than ten; printing
// to a PDF file offered.
void PrepareLogPrintDialog(QPrintDialog& dialog, int selectedRows);

// Prints the rows of `list` in list order, all of them or only the selected ones, each in its
// kind's colour, as one job of `printer` (started and ended here).
void PrintLog(CPrinter& printer, const CTraceList& list, bool selectionOnly);

}  // namespace stovix
