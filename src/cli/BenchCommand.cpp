/*
 * Runs the benchmarks from the command line. The options are parsed first, so that bad usage is
 * thrown before settings are loaded; they then override a copy of the stored settings, from which
 * the choice of kernels is made for this processor. While the runner works, its observer callbacks
 * write progress to standard error and collect results in arrays indexed like kBenchKernels. Only
 * after the run are these printed to standard output, as text or JSON, so a stopped run still
 * gives the figures it had reached.
 */
#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/Json.h"
#include "cli/LogBanners.h"
#include "cli/SettingsMessages.h"
#include "cli/StopSignals.h"
#include "core/benchmark/BenchmarkRunner.h"
#include "core/cpu/ProcessorInfo.h"
#include "core/report/BenchmarkTexts.h"
#include "core/settings/AppSettings.h"
#include "core/strings/StringIds.h"
#include "core/strings/StringTable.h"

#include <cstdio>
#include <optional>

namespace stovix::cli {
namespace {

constexpr const char* kPrefix = "stovix-cli bench";

// A set as the options name it; its title and unit are the tab's (TextsOf).
struct SetView {
    BenchSet set;
    const char* option;
    const char* needs;  // the instructions the set needs; nullptr for none
};

// ViewOf indexes this table by the enumerator's value, so the rows must stay in the order of
// BenchSet.
constexpr SetView kSets[] = {
    {BenchSet::Integer, "int", nullptr}, {BenchSet::FloatingPoint, "fp", nullptr}, {BenchSet::Mmx, "mmx", "MMX"},
    {BenchSet::Sse, "sse", "SSE"},       {BenchSet::ThreeDNow, "3dnow", "3DNow!"}, {BenchSet::Memory, "mem", nullptr},
};

const SetView& ViewOf(BenchSet set)
{
    return kSets[static_cast<int>(set)];
}

using Figures = std::array<std::optional<std::int32_t>, kBenchKernelCount>;
using Repeats = std::array<std::optional<RepeatedFigure>, kBenchKernelCount>;

// The sets named by --sets, e.g. "int,fp,mem".
std::array<bool, kBenchSetCount> ParseSets(const std::string& list)
{
    // All sets start as false, so only those named in the list are turned on; naming one twice
    // changes nothing.
    std::array<bool, kBenchSetCount> sets{};
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = list.find(',', start);
        // For "int,mem" the first turn finds the comma at 3 and takes "int"; the next starts at 4,
        // finds no comma and takes the rest, "mem".
        const std::string name = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        bool known = false;
        for (const SetView& view : kSets) {
            if (name == view.option) {
                sets[static_cast<int>(view.set)] = true;
                known = true;
            }
        }
        // A trailing comma ends here too: after "int," the start equals the length of the list,
        // which substr accepts, giving an empty name.
        if (!known)
            throw UsageError{
                (name.empty() ? std::string("--sets has an empty set name") : "unknown benchmark set '" + name + "'") +
                " (sets: int, fp, mmx, sse, 3dnow, mem)"};
        if (comma == std::string::npos)
            return sets;
        start = comma + 1;
    }
}

void PrintJson(const Figures& figures, const Repeats& repeats, int processor, int precision, bool completed)
{
    JsonWriter json;
    json.BeginObject().Key("figures").BeginObject();
    // Every kernel gets its key even when it did not run, with null as the figure, so the shape of
    // the object does not depend on the choice of sets.
    for (std::size_t i = 0; i < figures.size(); ++i) {
        json.Key(TextsOf(kBenchKernels[i]).key);
        if (figures[i])
            json.Int(*figures[i]);
        else
            json.Null();
    }
    json.EndObject();
    // How each figure came about: highest / lowest of its timed repeats, and how many there were.
    json.Key("spread").BeginObject();
    for (std::size_t i = 0; i < repeats.size(); ++i) {
        json.Key(TextsOf(kBenchKernels[i]).key);
        // Null stands both for a kernel without a repeat record and for one whose record has no
        // spread; the repeats object below tells the two apart.
        if (repeats[i] && repeats[i]->spread)
            json.Number(*repeats[i]->spread, 4);
        else
            json.Null();
    }
    json.EndObject().Key("repeats").BeginObject();
    for (std::size_t i = 0; i < repeats.size(); ++i) {
        json.Key(TextsOf(kBenchKernels[i]).key);
        if (repeats[i])
            json.Int(repeats[i]->repeats);
        else
            json.Null();
    }
    json.EndObject().Key("processor");
    // The number is still -1 if the run never reported its conditions.
    if (processor >= 0)
        json.Int(processor);
    else
        json.Null();
    json.Key("units").BeginObject();
    for (const SetView& view : kSets)
        json.Key(view.option).String(TextsOf(view.set).unit);
    json.EndObject().Key("precision").Int(precision).Key("completed").Bool(completed).EndObject();
    std::printf("%s\n", json.Text().c_str());
}

void PrintText(const Figures& figures)
{
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const BenchKernel& kernel = kBenchKernels[i];
        const SetView& set = ViewOf(kernel.set);
        // A title is printed where the set differs from the previous kernel's. This relies on the
        // kernels of a set being adjacent in kBenchKernels; otherwise a title would appear more
        // than once.
        if (i == 0 || kBenchKernels[i - 1].set != kernel.set)
            std::printf("%s%s\n", i == 0 ? "" : "\n", TextsOf(set.set).title);
        if (figures[i])
            std::printf("  %-24s %10d %s\n", TextsOf(kernel).caption, static_cast<int>(*figures[i]),
                        TextsOf(set.set).unit);
        else
            std::printf("  %-24s %10s (not run)\n", TextsOf(kernel).caption, "-");
    }
}

}  // namespace

int RunBench(const std::vector<std::string>& words)
{
    const Args args(words, {"json"}, {"precision", "sets", "repeat"});
    if (!args.Positional().empty())
        throw UsageError{"unexpected argument '" + args.Positional().front() + "'"};
    // Number gives nullopt when the option is absent, which below means that the stored or default
    // choice stands; zero is out of range for both options.
    const std::optional<long> precision = args.Number("precision", 1, 3);
    const std::optional<long> repeat = args.Number("repeat", 1, kMaxBenchRepeats);
    std::optional<std::array<bool, kBenchSetCount>> sets;
    if (const auto list = args.Value("sets"))
        sets = ParseSets(*list);

    const LogBanners banners;
    LoadSettingsForThisMachine(kPrefix);

    // The options take the place of the stored choice; the processor still decides what it can run.
    AppSettings settings = TheAppSettings();
    if (precision)
        settings.Precision = static_cast<std::int32_t>(*precision);
    // All six switches are assigned, not just those named: "--sets int" also turns off the five
    // others, whatever the stored settings say.
    if (sets) {
        settings.IntBench = (*sets)[static_cast<int>(BenchSet::Integer)];
        settings.FPBench = (*sets)[static_cast<int>(BenchSet::FloatingPoint)];
        settings.MMXBench = (*sets)[static_cast<int>(BenchSet::Mmx)];
        settings.SSEBench = (*sets)[static_cast<int>(BenchSet::Sse)];
        settings.ThreeDNowBench = (*sets)[static_cast<int>(BenchSet::ThreeDNow)];
        settings.MemBench = (*sets)[static_cast<int>(BenchSet::Memory)];
    }
    BenchmarkChoice choice = ChooseBenchmarks(settings, TheProcessorInfo());
    if (repeat) {
        choice.repeats = static_cast<int>(*repeat);
        choice.measureFor = std::chrono::milliseconds::zero();  // that many and no more
    }
    // Only sets asked for by name are reported as skipped; one that is merely on in the stored
    // settings is left out without a message.
    if (sets) {
        for (const SetView& view : kSets) {
            if ((*sets)[static_cast<int>(view.set)] && !choice.Runs(view.set))
                std::fprintf(stderr, "%s: the processor has no %s instructions; the %s set is skipped\n", kPrefix,
                             view.needs ? view.needs : view.option, view.option);
        }
    }

    // Counted before the run, as the total in the "[1/12]" style of progress line.
    const std::size_t total = KernelsToRun(choice).size();
    // A stored value outside 1 to 3 makes the kernels run as at 1.
    const int precisionName = PrecisionStringId(choice.precision);
    // PrecisionStringId gives 0 for a value it has no name for, so a stored 7 is shown and
    // reported as 1, matching what the kernels do.
    const int precisionUsed = precisionName ? static_cast<int>(choice.precision) : 1;
    std::fprintf(stderr, "Precision: %s\n", LoadString(precisionName ? precisionName : ids::kPrecisionLow).c_str());
    Figures figures;
    Repeats repeats;
    int processor = -1;
    std::size_t started = 0;
    // The callbacks capture the locals above by reference, so those must be declared first and
    // live until Run has returned.
    BenchmarkObserver observer;
    observer.conditions = [&](const BenchmarkConditions& conditions) {
        processor = conditions.processor;
        std::fprintf(stderr, "%s\n", BenchmarkProcessorLine(conditions.processor).c_str());
        if (!conditions.busyNote.empty())
            std::fprintf(stderr, "%s: %s\n", kPrefix, conditions.busyNote.c_str());
    };
    // IndexOf puts each result at its kernel's place in kBenchKernels, which is how both print
    // functions pair results with names. Kernels that are not reached keep an empty entry.
    observer.repeated = [&](const BenchKernel& kernel, const RepeatedFigure& measured) {
        repeats[IndexOf(kernel)] = measured;
    };
    // The counter is raised before it is printed, so the first kernel shows as 1.
    observer.kernelStarting = [&](const BenchKernel& kernel) {
        std::fprintf(stderr, "[%zu/%zu] %s\n", ++started, total, LoadString(kernel.stringId).c_str());
    };
    observer.passStarting = [](int pass, int passes) {
        std::fprintf(stderr, "%s\n", BenchmarkPassLine(pass, passes).c_str());
    };
    observer.figure = [&](const BenchKernel& kernel, std::int32_t figure) { figures[IndexOf(kernel)] = figure; };

    // Declared outside the block below, because the signal handler holds a pointer to it and
    // StopRequested is read after the run.
    BenchmarkRunner runner;
    {
        // The lambda captures nothing, so it can be passed as a plain function; the runner reaches
        // it through the context pointer. The block limits the handler's life to the run itself.
        const StopSignals signals([](void* context) { static_cast<BenchmarkRunner*>(context)->RequestStop(); },
                                  &runner);
        runner.Run(choice, observer);
    }
    // This note goes to standard error, which keeps the JSON on standard output parseable; there,
    // "completed" is false instead.
    if (runner.StopRequested())
        std::fprintf(stderr, "%s: stopped; the figures measured so far follow\n", kPrefix);

    if (args.Has("json"))
        PrintJson(figures, repeats, processor, precisionUsed, !runner.StopRequested());
    else
        PrintText(figures);
    // The figures are printed in either case; the exit status tells a script whether the run was
    // cut short.
    return runner.StopRequested() ? kExitStopped : kExitDone;
}

}  // namespace stovix::cli
