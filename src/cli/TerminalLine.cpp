/*
 * Helpers for printing a progress line that must stay within one terminal row. Widths are counted
 * in characters, by skipping the UTF-8 bytes that continue one, and Columns and FittingForm share
 * that rule, so a text measured as fitting is also cut by the same measure.
 */
#include "cli/TerminalLine.h"

#include <charconv>
#include <cstdlib>
#include <string_view>
#include <sys/ioctl.h>

namespace stovix::cli {
namespace {

constexpr std::size_t kDefaultColumns = 80;

bool Continuation(char c)
{
    // Continuation bytes have the form 10xxxxxx. In "é", bytes C3 A9, C3 gives C0 and counts as a
    // character, while A9 gives 80 and does not.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::size_t TerminalColumns(int fd)
{
    winsize size{};
    // The call can succeed and still report 0 columns, where the size is not known; COLUMNS is
    // asked then too.
    if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    if (const char* columns = std::getenv("COLUMNS")) {
        const std::string_view text(columns);
        std::size_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole value must be a positive number: "120" is taken, while "120x", "0", an empty
        // value or one too large for size_t falls through to the default.
        if (error == std::errc() && end == text.data() + text.size() && value > 0)
            return value;
    }
    return kDefaultColumns;
}

bool TerminalUnderstandsEscapes()
{
    const char* term = std::getenv("TERM");
    return term && *term && std::string_view(term) != "dumb";
}

std::size_t Columns(const std::string& text)
{
    std::size_t columns = 0;
    for (const char c : text)
        columns += Continuation(c) ? 0 : 1;
    return columns;
}

// The forms are tried in order, so they belong longest first. The list must not be empty, because
// the last form is the fallback.
std::string FittingForm(const std::vector<std::string>& forms, std::size_t room)
{
    for (const std::string& form : forms)
        if (Columns(form) <= room)
            return form;
    std::string cut;
    std::size_t columns = 0;
    for (const char c : forms.back()) {
        // The check falls on a character's first byte, so a character is kept or dropped whole.
        // With room 3, "abcd" stops at d, the fourth, and gives "abc".
        if (!Continuation(c) && ++columns > room)
            break;
        cut += c;
    }
    return cut;
}

}  // namespace stovix::cli
