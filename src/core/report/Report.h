#pragma once

#include <string>
#include <vector>

namespace stovix {

// The content of a printed report, built once from the state it reports: the dialog shows it, the
// printer renders it, the command line prints it as text.
struct ReportLine {
    enum class Kind { Text, Field, Rule, Picture };
    Kind kind = Kind::Text;
    std::string text;   // the line's text, the field's label, or the picture as an SVG document
    std::string value;  // the field's value
};

struct Report {
    std::string title;  // centred over a red rule; empty for none
    std::string titleFace = "Times New Roman";
    int titleTenthsOfPoint = 160;
    int linesAfterTitle = 3;
    std::vector<ReportLine> lines;

    Report& Text(std::string text);
    Report& Blank() { return Text(" "); }
    Report& Field(std::string label, std::string value);
    Report& Rule();
    // A picture across the width of the page; plain text leaves it out.
    Report& Picture(std::string svg);

    // Plain text: fields as "label ..... value" padded to `width`, rules as dashes.
    std::string ToText(std::size_t width = 72) const;
};

}  // namespace stovix
