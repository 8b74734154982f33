#pragma once

class QPrintDialog;

namespace stovix {

class CPrinter;
class CTraceList;

// Sets up the print dialog for printing the log with `selectedRows` rows selected: no page range;
// "Selection" offered only for two or more rows and chosen in advance for more than ten; printing
// to a PDF file offered, with a file name ready when the system has no printer.
void PrepareLogPrintDialog(QPrintDialog& dialog, int selectedRows);

// Prints the rows of `list` in list order, all of them or only the selected ones, each in its
// kind's colour, as one job of `printer` (started and ended here).
void PrintLog(CPrinter& printer, const CTraceList& list, bool selectionOnly);

}  // namespace stovix
