// How fast events reach the log file and the list, from one thread and from several.
#include "core/log/EventLog.h"
#include "core/log/TraceComment.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A listener that does nothing, so the time measured for the list is that of the log's own
// notifying.
struct NullList : stovix::EventLogListener {
    void EventAdded(const stovix::TraceEvent&, int) override {}
};

std::filesystem::path BenchLogFile()
{
    // mkdtemp writes over the six trailing X's in place, so the path needs a writable buffer of
    // its own.
    std::string dir = (std::filesystem::temp_directory_path() / "stovix-bench-XXXXXX").string();
    if (!mkdtemp(dir.data()))
        std::abort();
    return std::filesystem::path(dir) / "SVX.Log";
}

void AddEvent(benchmark::State& state)
{
    static stovix::EventLog log;
    static NullList list;
    static const std::filesystem::path file = BenchLogFile();
    // One thread sets up the shared log. The benchmark loop opens with a barrier, so no thread
    // adds an event before this is done.
    if (state.thread_index() == 0) {
        log.SetLogFileName(file);
        log.Attach(&list);
    }
    for (auto _ : state)
        log.AddEvent(std::make_unique<stovix::TraceComment>(-1, "Module: Memory has started"));
    if (state.thread_index() == 0)
        std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(AddEvent)->Threads(1)->Threads(6)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
