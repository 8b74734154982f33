#pragma once

#include "platform/File.h"
#include "platform/OleDateTime.h"

#include <optional>
#include <string>

namespace stovix {
class RunSeries;
struct RunSample;
}  // namespace stovix

namespace stovix::cli {

// The files a diagnostic run writes beside its results: the samples as CSV, a row per tick as the
// run goes, and the chart of the whole run as SVG once it is over. Each appears under its name
// complete or not at all: the CSV grows in a temporary file beside it (where a run that is killed
// leaves the rows it measured) that takes the name when the run is over, and an existing file of
// that name stays as it was when anything fails. A file that cannot be written is said on
// standard error, each once.
class RunFiles {
public:
    RunFiles(std::optional<std::string> csvPath, std::optional<std::string> chartPath);

    // Both files can be made; when not, the reason is said and the run should not start.
    bool Open();

    void Sample(const RunSample& sample, const OleDateTime& startTime, const std::string& runId);
    // Events after the last tick go in a row of their own; then the CSV takes its name and the
    // chart is written. True when everything asked for was written.
    bool Finish(const RunSeries& series, const OleDateTime& startTime, const std::string& runId);

private:
    void Write(const std::string& text);

    std::optional<std::string> m_csvPath;
    std::optional<std::string> m_chartPath;
    CFile m_csv;
    bool m_csvOk = true;
};

}  // namespace stovix::cli
