#include "cli/ConsoleRunView.h"

#include <cstdio>
#include <unistd.h>

namespace stovix::cli {

ConsoleRunView::ConsoleRunView(std::string prefix) : m_prefix(std::move(prefix)), m_terminal(isatty(STDERR_FILENO) != 0)
{
}

void ConsoleRunView::SetTimeText(TimeLabel label, const std::string& text)
{
    if (label != TimeLabel::Elapsed)
        return;
    m_elapsed = text;
    ++m_ticks;
}

void ConsoleRunView::StartWaitMessage(const std::string& text)
{
    Say(text);
}

void ConsoleRunView::ShowMessage(const std::string& text)
{
    Say(m_prefix + ": " + text);
}

void ConsoleRunView::Progress(const std::string& text)
{
    if (m_terminal) {
        std::fprintf(stderr, "\r%s\x1b[K", text.c_str());
        m_lineOpen = true;
    } else {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    std::fflush(stderr);
}

void ConsoleRunView::Say(const std::string& text)
{
    std::fprintf(stderr, "%s%s\n", m_lineOpen ? "\n" : "", text.c_str());
    m_lineOpen = false;
}

}  // namespace stovix::cli
