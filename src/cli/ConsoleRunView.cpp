/*
 * Writes a run's messages and its live progress line to standard error. Each elapsed-time update
 * counts a tick and may ask the progress source for the line, which overwrites the one before on a
 * terminal and is logged separately elsewhere. The object remembers whether a line is still open
 * and how wide it is, so that a message can end it first.
 */
#include "cli/ConsoleRunView.h"

#include "cli/TerminalLine.h"

#include <cstdio>
#include <unistd.h>

namespace stovix::cli {

ConsoleRunView::ConsoleRunView(std::string prefix)
    : m_prefix(std::move(prefix)),
      m_terminal(isatty(STDERR_FILENO) != 0),
      m_escapes(m_terminal && TerminalUnderstandsEscapes())
{
}

void ConsoleRunView::SetTimeText(TimeLabel label, const std::string& text)
{
    if (label != TimeLabel::Elapsed)
        return;
    m_elapsed = text;
    ++m_ticks;
    // With 30 ticks per logged line, a log gets ticks 1, 30, 60 and so on. The divisor must not be
    // 0.
    if (m_source && (m_terminal || m_ticks == 1 || m_ticks % m_ticksPerLoggedLine == 0))
        Progress(m_source());
}

void ConsoleRunView::SetProgressSource(ProgressSource source, int ticksPerLoggedLine)
{
    m_source = std::move(source);
    m_ticksPerLoggedLine = ticksPerLoggedLine;
}

void ConsoleRunView::StartWaitMessage(const std::string& text)
{
    Say(text);
}

void ConsoleRunView::ShowMessage(const std::string& text)
{
    Say(m_prefix + ": " + text);
}

void ConsoleRunView::Progress(const std::vector<std::string>& forms)
{
    if (forms.empty())
        return;
    if (!m_terminal) {
        std::fprintf(stderr, "%s\n", forms.front().c_str());
        std::fflush(stderr);
        return;
    }
    // The last column stays free: a line that fills it leaves some terminals waiting to wrap.
    const std::size_t room = TerminalColumns(STDERR_FILENO) - 1;
    const std::string text = FittingForm(forms, room);
    const std::size_t columns = Columns(text);
    if (m_escapes) {
        std::fprintf(stderr, "\r%s\x1b[K", text.c_str());
    } else {
        // Blanks over what is left of a longer line before.
        const std::size_t blanks = m_lineOpen && m_shown > columns ? m_shown - columns : 0;
        std::fprintf(stderr, "\r%s%s", text.c_str(), std::string(blanks, ' ').c_str());
    }
    // Padding is not counted: 60 columns written over 70 add 10 blanks and record 60.
    m_shown = columns;
    m_lineOpen = true;
    std::fflush(stderr);
}

void ConsoleRunView::EndLine()
{
    if (m_lineOpen)
        std::fputc('\n', stderr);
    m_lineOpen = false;
    std::fflush(stderr);
}

void ConsoleRunView::Say(const std::string& text)
{
    EndLine();
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

}  // namespace stovix::cli
