// Wall time of `stovix-cli cpuid --json` beside `lscpu --json`, run alternately so that both see the
// same load. Each iteration runs both once; the counters are the mean milliseconds of each and
// their ratio (below 1: the command line is the faster). The program looks for stovix-cli beside
// its own folder (build/bench/.. = build) unless STOVIX_CLI names it; lscpu comes from PATH.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

std::string CliPath()
{
    if (const char* path = std::getenv("STOVIX_CLI"))
        return path;
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "stovix-cli").string();
}

// Runs the program with its output thrown away; the seconds it took, or a negative number when it
// could not be run or failed.
double TimedRun(std::vector<std::string> words)
{
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = 0;
    const bool ran = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
                     waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    posix_spawn_file_actions_destroy(&actions);
    return ran ? took.count() : -1.0;
}

void CpuidJsonBesideLscpu(benchmark::State& state)
{
    // The command writes its log and settings: into a scratch folder, never the user's.
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "stovix-cpuid-bench";
    std::filesystem::create_directories(scratch);
    setenv("STOVIX_DRIVE_C", scratch.c_str(), 1);
    setenv("STOVIX_CONFIG_DIR", scratch.c_str(), 1);

    const std::string cli = CliPath();
    double cliSeconds = 0.0;
    double lscpuSeconds = 0.0;
    for (auto _ : state) {
        const double lscpu = TimedRun({"lscpu", "--json"});
        const double ours = TimedRun({cli, "cpuid", "--json"});
        if (lscpu < 0.0 || ours < 0.0) {
            state.SkipWithError(lscpu < 0.0 ? "lscpu --json could not be run" : "stovix-cli cpuid --json failed");
            break;
        }
        lscpuSeconds += lscpu;
        cliSeconds += ours;
    }
    const double runs = static_cast<double>(state.iterations());
    if (runs > 0 && lscpuSeconds > 0.0) {
        state.counters["cli_ms"] = 1000.0 * cliSeconds / runs;
        state.counters["lscpu_ms"] = 1000.0 * lscpuSeconds / runs;
        state.counters["ratio"] = cliSeconds / lscpuSeconds;
    }
    std::filesystem::remove_all(scratch);
}
BENCHMARK(CpuidJsonBesideLscpu)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
