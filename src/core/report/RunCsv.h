#pragma once

#include "platform/OleDateTime.h"

#include <string>

namespace stovix {

struct RunSample;

// The samples of a run as comma-separated values, one row per tick: the local time (ISO 8601,
// to the second, with the offset from UTC: "2026-12-15T09:40:37+01:00"), seconds since the start, CPU performance in
// percent, effective clock in MHz, highest temperature in °C, the events since the previous row ("module error",
// "throttling", "stop", separated by blanks), and the run's id (RunState::RunId), so that rows keep their run
// wherever they are copied. A figure not measured in a tick leaves its cell empty. Numbers always
// have a point as decimal separator. Rows end in a line feed.
struct RunCsv {
    static std::string Header();
    static std::string Row(const RunSample& sample, const OleDateTime& startTime, const std::string& runId);
    // A row with no figures: events after the last tick (the user stopped the run between ticks).
    static std::string EventRow(unsigned events, double seconds, const OleDateTime& startTime,
                                const std::string& runId);
};

}  // namespace stovix
