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

bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    const auto first = std::filesystem::weakly_canonical(a, error);
    const auto second = std::filesystem::weakly_canonical(b, error);
    return error ? a == b : first == second;
}

}  // namespace

RunFiles::RunFiles(std::optional<std::string> csvPath, std::optional<std::string> chartPath)
    : m_csvPath(std::move(csvPath)), m_chartPath(std::move(chartPath))
{
}

void RunFiles::Failed(const std::string& path, const char* what)
{
    const int error = errno;
    std::fprintf(stderr, "%s: %s %s: %s\n", kPrefix, what, path.c_str(),
                 error != 0 ? std::strerror(error) : "write error");
}

bool RunFiles::Open()
{
    if (m_csvPath && m_chartPath && SameFile(*m_csvPath, *m_chartPath)) {
        std::fprintf(stderr, "%s: --csv and --chart name the same file\n", kPrefix);
        return false;
    }
    if (m_chartPath) {
        // Made now so that a wrong folder is known before the run, but not emptied: the chart is
        // written once the run is over.
        errno = 0;
        std::ofstream probe(*m_chartPath, std::ios::app);
        if (!probe) {
            Failed(*m_chartPath, "cannot write");
            return false;
        }
    }
    if (m_csvPath) {
        errno = 0;
        m_csv.open(*m_csvPath, std::ios::trunc);
        if (!m_csv) {
            Failed(*m_csvPath, "cannot write");
            return false;
        }
        Write(RunCsv::Header());
    }
    return m_csvOk;
}

void RunFiles::Write(const std::string& text)
{
    if (!m_csv.is_open() || !m_csvOk)
        return;
    errno = 0;
    m_csv << text;
    m_csv.flush();
    if (!m_csv) {
        Failed(*m_csvPath, "could not write all of");
        m_csvOk = false;
    }
}

void RunFiles::Sample(const RunSample& sample, const OleDateTime& startTime, const std::string& runId)
{
    Write(RunCsv::Row(sample, startTime, runId));
}

bool RunFiles::Finish(const RunSeries& series, const OleDateTime& startTime, const std::string& runId)
{
    if (series.PendingEvents() != 0)
        Write(RunCsv::EventRow(series.PendingEvents(), series.PendingSeconds(), startTime, runId));
    if (m_csv.is_open()) {
        errno = 0;
        m_csv.close();
        if (m_csv.fail() && m_csvOk) {
            Failed(*m_csvPath, "could not write all of");
            m_csvOk = false;
        }
    }
    bool chartOk = true;
    if (m_chartPath) {
        errno = 0;
        std::ofstream chart(*m_chartPath, std::ios::trunc);
        chart << RunChart::Svg(series);
        chart.close();
        if (chart.fail()) {
            Failed(*m_chartPath, "could not write all of");
            chartOk = false;
        }
    }
    return m_csvOk && chartOk;
}

}  // namespace stovix::cli
