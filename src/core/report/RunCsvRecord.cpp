/*
 * Builds a run's CSV text tick by tick: Add appends one formatted row, and Text puts the header in
 * front of a copy, so it can be called repeatedly while rows still arrive.
 */
#include "core/report/RunCsvRecord.h"

#include "core/diagnostic/RunSeries.h"
#include "core/report/RunCsv.h"

namespace stovix {

void RunCsvRecord::Add(const RunSample& sample, const OleDateTime& startTime, const std::string& runId)
{
    m_rows += RunCsv::Row(sample, startTime, runId);
}

std::string RunCsvRecord::Text(const RunSeries& series, const OleDateTime& startTime, const std::string& runId) const
{
    std::string text = RunCsv::Header() + m_rows;
    if (series.PendingEvents() != 0)
        text += RunCsv::EventRow(series.PendingEvents(), series.PendingSeconds(), startTime, runId);
    return text;
}

}  // namespace stovix
