#pragma once

#include <cstdint>
#include <string>

namespace stovix {

// What the run controller shows, as the diagnostic page implements it. Every call comes from the
// user-interface thread.
class DiagnosticView {
public:
    enum class TimeLabel { Elapsed, Start, Finish };

    virtual ~DiagnosticView() = default;

    virtual void SetRunButtonText(const std::string& text) = 0;
    // Puts the slot's progress bar at `pos` at once.
    virtual void SetBarPos(int slot, int pos) = 0;
    virtual void SetTimeText(TimeLabel label, const std::string& text) = 0;

    // The wait message shown while a run is prepared.
    virtual void StartWaitMessage(const std::string& text) = 0;
    virtual void EndWaitMessage() = 0;

    // The performance graph: its scroll period (0 stands it still) and one value per tick.
    virtual void SetGraphPeriod(int milliseconds) = 0;
    virtual void AddGraphValue(std::uint32_t percent) = 0;
    // The second line of the graph: the effective clock in percent of its value at run start.
    // Comes after the tick's AddGraphValue, on ticks that have a clock sample.
    virtual void AddClockGraphValue(std::uint32_t percent) = 0;

    // Modal: each returns when the user has closed it.
    virtual void ShowMessage(const std::string& text) = 0;  // warning icon, OK
    virtual void ShowResults() = 0;                         // the results dialog

    // RunState::Running has just changed (a run started, or its stop routine ended it).
    virtual void RunStateChanged() {}
};

}  // namespace stovix
