#pragma once

namespace stovix {

class CPrinter;
struct Report;

// Prints `report` as one job of `printer` (started and ended here): the title in the title font
// with the lines after it, then the text lines, fields and rules in the default font.
void PrintReport(CPrinter& printer, const Report& report);

}  // namespace stovix
