/*
 * Writes the CSV and the chart of a diagnostic run. Open checks both targets before the run,
 * Sample adds a row per tick, and Finish closes the CSV and writes the chart from the collected
 * series. A CSV failure is remembered in m_csvOk, which silences later rows and turns the final
 * result false.
 */
#include "cli/RunFiles.h"

#include "core/diagnostic/RunSeries.h"
#include "core/report/RunChart.h"
#include "core/report/RunCsv.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace stovix::cli {
namespace {

constexpr const char* kPrefix = "stovix-cli diagnose";

// Compares resolved paths, so that /tmp/a/../run.csv and /tmp/run.csv count as one file when a is
// a plain folder. The files need not exist yet.
bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    const auto first = std::filesystem::weakly_canonical(a, error);
    const auto second = std::filesystem::weakly_canonical(b, error);
    return error ? a == b : first == second;
}

// A failure that left no error number is shown as an input/output error, since strerror(0) would
// report success.
void Failed(const std::string& path, const char* what, int error)
{
    std::fprintf(stderr, "%s: %s %s: %s\n", kPrefix, what, path.c_str(), std::strerror(error != 0 ? error : EIO));
}

}  // namespace

RunFiles::RunFiles(std::optional<std::string> csvPath, std::optional<std::string> chartPath)
    : m_csvPath(std::move(csvPath)), m_chartPath(std::move(chartPath))
{
}

bool RunFiles::Open()
{
    // Sharing one name, the chart written at the end would replace the finished CSV.
    if (m_csvPath && m_chartPath && SameFile(*m_csvPath, *m_chartPath)) {
        std::fprintf(stderr, "%s: --csv and --chart name the same file\n", kPrefix);
        return false;
    }
    // Tested ahead of the CSV, so a refused chart returns before the CSV has been opened.
    if (m_chartPath) {
        // Whether the chart's folder takes a new file is known now, before the run; the chart
        // itself is written once the run is over.
        if (const int error = CheckWritable(*m_chartPath)) {
            Failed(*m_chartPath, "cannot write", error);
            return false;
        }
    }
    if (m_csvPath) {
        if (!m_csv.Open(*m_csvPath, CFile::OpenMode::WriteCreate)) {
            Failed(*m_csvPath, "cannot write", m_csv.Error());
            return false;
        }
        Write(RunCsv::Header());
    }
    // False when the header row could not be written; Write has then already told the reason.
    return m_csvOk;
}

// Does nothing when no CSV was asked for or an earlier write failed, so callers need not check and
// a full disk is reported once instead of at every tick.
void RunFiles::Write(const std::string& text)
{
    if (!m_csv.IsOpen() || !m_csvOk)
        return;
    if (!m_csv.Write(text.data(), text.size())) {
        Failed(*m_csvPath, "could not write all of", m_csv.Error());
        m_csvOk = false;
        m_csv.Abort();
    }
}

void RunFiles::Sample(const RunSample& sample, const OleDateTime& startTime, const std::string& runId)
{
    Write(RunCsv::Row(sample, startTime, runId));
}

bool RunFiles::Finish(const RunSeries& series, const OleDateTime& startTime, const std::string& runId)
{
    // Has to come before the close below, while the CSV still takes rows.
    if (series.PendingEvents() != 0)
        Write(RunCsv::EventRow(series.PendingEvents(), series.PendingSeconds(), startTime, runId));
    // Closing can fail even after every write succeeded, so its result counts too.
    if (m_csv.IsOpen() && !m_csv.Close()) {
        Failed(*m_csvPath, "could not write all of", m_csv.Error());
        m_csvOk = false;
    }
    // The chart is attempted even when the CSV failed; the two results are joined at the end.
    bool chartOk = true;
    if (m_chartPath) {
        if (const int error = WriteWholeFile(*m_chartPath, RunChart::Svg(series))) {
            Failed(*m_chartPath, "could not write all of", error);
            chartOk = false;
        }
    }
    return m_csvOk && chartOk;
}

}  // namespace stovix::cli
