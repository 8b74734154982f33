#include "core/report/RunCsvRecord.h"

#include "core/diagnostic/RunSeries.h"
#include "core/report/RunCsv.h"

namespace stovix {

void RunCsvRecord::Add(const RunSample& sample, const OleDateTime& startTime)
{
    m_rows += RunCsv::Row(sample, startTime);
}

std::string RunCsvRecord::Text(const RunSeries& series, const OleDateTime& startTime) const
{
    std::string text = RunCsv::Header() + m_rows;
    if (series.PendingEvents() != 0)
        text += RunCsv::EventRow(series.PendingEvents(), series.PendingSeconds(), startTime);
    return text;
}

}  // namespace stovix
