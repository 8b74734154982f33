#pragma once

#include "core/diagnostic/DiagnosticView.h"
#include "core/diagnostic/ModuleProgress.h"
#include "core/diagnostic/ModuleSlot.h"

#include <array>
#include <atomic>
#include <string>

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

    // ModuleProgress: a step is the start of a pass.
    void StepIt(int slot) override { m_passes[slot].fetch_add(1, std::memory_order_relaxed); }
    void SetPos(int, int) override {}

    // The live progress line: on a terminal it is rewritten in place, elsewhere (a log file, a
    // pipe) each one is a line of its own.
    void Progress(const std::string& text);
    // A line of its own, after a progress line still open.
    void Say(const std::string& text);

    bool Terminal() const { return m_terminal; }
    int Passes(int slot) const { return m_passes[slot].load(std::memory_order_relaxed); }
    bool ResultsShown() const { return m_resultsShown; }
    int Ticks() const { return m_ticks; }  // elapsed-time updates so far: one per tick
    const std::string& ElapsedText() const { return m_elapsed; }

private:
    std::string m_prefix;
    bool m_terminal;
    bool m_lineOpen = false;
    std::array<std::atomic<int>, kModuleSlotCount> m_passes{};
    bool m_resultsShown = false;
    int m_ticks = 0;
    std::string m_elapsed = "00:00:00";
};

}  // namespace stovix::cli
