/*
 * Collects the lines of a report in order and renders them as plain text. Each adding method
 * appends one line and returns the report itself, so calls can be chained. ToText then walks the
 * lines without changing them.
 */
#include "core/report/Report.h"

namespace stovix {

Report& Report::Text(std::string text)
{
    lines.push_back({ReportLine::Kind::Text, std::move(text), {}});
    return *this;
}

Report& Report::Field(std::string label, std::string value)
{
    lines.push_back({ReportLine::Kind::Field, std::move(label), std::move(value)});
    return *this;
}

Report& Report::Rule()
{
    lines.push_back({ReportLine::Kind::Rule, {}, {}});
    return *this;
}

Report& Report::Picture(std::string svg)
{
    lines.push_back({ReportLine::Kind::Picture, std::move(svg), {}});
    return *this;
}

std::string Report::ToText(std::size_t width) const
{
    std::string out;
    if (!title.empty()) {
        // A title as wide as the page or wider gets no indent; testing first keeps the unsigned
        // subtraction from wrapping.
        out += std::string(title.size() < width ? (width - title.size()) / 2 : 0, ' ') + title + "\n";
        out += std::string(width, '=') + "\n\n";
    }
    for (const ReportLine& line : lines) {
        if (line.kind == ReportLine::Kind::Picture)
            continue;
        switch (line.kind) {
        // Blank stores a single space, which becomes an empty line here.
        case ReportLine::Kind::Text: out += line.text == " " ? std::string() : line.text; break;
        case ReportLine::Kind::Field: {
            const std::size_t used = line.text.size() + line.value.size();
            // The 2 stands for the spaces around the dots. At width 72, a 5-character label and a
            // 10-character value get 55 dots. A field that is too long keeps one dot and runs past
            // the width.
            const std::size_t dots = used + 2 < width ? width - used - 2 : 1;
            out += line.text + " " + std::string(dots, '.') + " " + line.value;
            break;
        }
        case ReportLine::Kind::Rule: out += std::string(width, '-'); break;
        case ReportLine::Kind::Picture:  // skipped above
            break;
        }
        out += "\n";
    }
    return out;
}

}  // namespace stovix
