#pragma once

#include "platform/OleDateTime.h"

#include <string>

namespace stovix {

class RunSeries;
struct RunSample;

// The samples of a run kept as the rows of its CSV file (RunCsv) while the run goes, so that the
// file can be written once the run is over: the same file `stovix-cli diagnose --csv` writes. A
// tick's row takes some fifty bytes: a day's run at a tick every two seconds about two megabytes.
class RunCsvRecord {
public:
    // Forgets the rows of an earlier run.
    void Clear() { m_rows.clear(); }
    void Add(const RunSample& sample, const OleDateTime& startTime, const std::string& runId);

    // The header, every row so far and a row of its own for the events after the last tick.
    std::string Text(const RunSeries& series, const OleDateTime& startTime, const std::string& runId) const;

private:
    std::string m_rows;
};

}  // namespace stovix
