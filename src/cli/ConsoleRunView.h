#pragma once

#include "core/diagnostic/DiagnosticView.h"
#include "core/diagnostic/ModuleProgress.h"
#include "core/diagnostic/ModuleSlot.h"

#include <functional>
#include <string>
#include <vector>

namespace stovix::cli {

// The diagnostic page of the command line: messages and the progress line go to standard error,
// the module threads' bar steps are counted as passes, and the results are printed by the command
// once the run is over. Everything but StepIt and SetPos comes from the thread that runs the loop.
class ConsoleRunView : public DiagnosticView, public ModuleProgress {
public:
    explicit ConsoleRunView(std::string prefix);

    // DiagnosticView
    void SetRunButtonText(const std::string&) override {}
    void SetBarPos(int, int) override {}
    void SetTimeText(TimeLabel label, const std::string& text) override;
    void StartWaitMessage(const std::string& text) override;
    void EndWaitMessage() override {}
    void SetGraphPeriod(int) override {}
    void AddGraphValue(std::uint32_t) override {}
    void AddClockGraphValue(std::uint32_t) override {}
    void ShowMessage(const std::string& text) override;
    void ShowResults() override { m_resultsShown = true; }

    // ModuleProgress: the passes are counted by the run state.
    void StepIt(int) override {}
    void SetPos(int, int) override {}

    // Where the progress line comes from: it is shown at every elapsed-time update on a terminal,
    // elsewhere at the first and then every `ticksPerLoggedLine`-th, before any message of the tick.
    using ProgressSource = std::function<std::vector<std::string>()>;
    void SetProgressSource(ProgressSource source, int ticksPerLoggedLine);

    // The live progress line, given in its forms from the longest to the shortest. On a terminal it
    // is rewritten in place in the first form that fits the terminal's width (the last one cut to
    // fit), so it never wraps; elsewhere (a log file, a pipe) the longest form is a line of its own.
    void Progress(const std::vector<std::string>& forms);
    // A line of its own, after a progress line still open.
    void Say(const std::string& text);
    // Ends a progress line still open, before anything else is printed.
    void EndLine();

    int Ticks() const { return m_ticks; }  // elapsed-time updates so far: one per tick
    const std::string& ElapsedText() const { return m_elapsed; }

private:
    std::string m_prefix;
    bool m_terminal;
    bool m_escapes;  // the terminal understands "erase to the end of the line"
    bool m_lineOpen = false;
    std::size_t m_shown = 0;  // columns of the open progress line
    bool m_resultsShown = false;
    int m_ticks = 0;
    std::string m_elapsed = "00:00:00";
    ProgressSource m_source;
    int m_ticksPerLoggedLine = 1;
};

}  // namespace stovix::cli
