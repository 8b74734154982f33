#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace stovix::cli {

// The width of the terminal on `fd` in columns: the terminal's own figure, else COLUMNS, else 80.
std::size_t TerminalColumns(int fd);

// False when TERM is unset or "dumb": such a terminal gets no escape sequences.
bool TerminalUnderstandsEscapes();

// The columns `text` takes: one per character (UTF-8 sequences count once).
std::size_t Columns(const std::string& text);

// The first of `forms` that fits in `room` columns; when none does, the last one cut to fit.
std::string FittingForm(const std::vector<std::string>& forms, std::size_t room);

}  // namespace stovix::cli
