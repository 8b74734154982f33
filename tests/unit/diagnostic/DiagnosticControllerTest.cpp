#include "ModuleRecorders.h"
#include "RunFakes.h"

#include "core/benchmark/BenchmarkActivity.h"
#include "core/diagnostic/DiagnosticController.h"
#include "core/diagnostic/ModuleFaults.h"
#include "core/diagnostic/ModuleSlot.h"
#include "core/diagnostic/RunOutcome.h"
#include "core/diagnostic/RunState.h"
#include "core/hardware/HardwareErrorWatcher.h"
#include "core/log/EventLog.h"
#include "core/settings/AppSettings.h"
#include "core/strings/StringTable.h"
#include "support/TempDir.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <stdexcept>
#include <thread>

namespace stovix {
namespace {

using namespace std::chrono_literals;
using test::FakeClockMeter;
using test::FakePriorities;
using test::FakeScheduler;
using test::FakeThermalSampler;
using test::RecordingList;
using test::RecordingProgress;
using test::RecordingView;
using Strings = std::vector<std::string>;

constexpr double kHour = 1.0 / 24.0;
constexpr int kFinishedBox = -2;  // "Testing is finished" has no number

// A thermal sampler's reading: a cpufreq clock and, if given, a temperature.
std::optional<ThermalSample> At(double mhz, std::optional<double> celsius = std::nullopt)
{
    return ThermalSample{{mhz, ClockSource::Cpufreq}, celsius};
}

// A whole run in virtual time: the scheduler, clock and view are fakes; the module threads are
// real, with injected faults keeping their passes short. Everything else (run state, settings,
// log) belongs to the test.
class DiagnosticControllerTest : public testing::Test {
protected:
    void SetUp() override
    {
        faults.memorySweeps = 1;
        faults.quickSortElements = 2000;
        log.Attach(&list);
        settings.PriorityClass = priority::kHighClass;
        settings.TestingTime = 3 * kHour;
        clock.fallback = 2000;
    }
    void TearDown() override
    {
        controller.reset();  // joins the module threads
        log.Detach();
    }

    DiagnosticController& Controller()
    {
        if (!controller) {
            DiagnosticServices services;
            services.state = &state;
            services.settings = &settings;
            services.log = &log;
            services.view = &view;
            services.progress = moduleProgress;
            services.scheduler = &scheduler;
            services.clock = &clock;
            services.priorities = &priorities;
            services.thermal = thermal;
            services.hardware = hardware;
            services.now = [this] { return start + (scheduler.nowMs + wallStepMs) / 86'400'000.0; };
            services.seconds = [this] { return 1000.0 + scheduler.nowMs / 1000.0; };
            services.spawn = spawn;
            services.onSample = onSample;
            if (runId)
                services.runId = runId;
            controller = std::make_unique<DiagnosticController>(services);
            controller->SetModuleFaults(&faults);
        }
        return *controller;
    }

    void Enable(std::initializer_list<int> slots)
    {
        for (ModuleSettings& module : settings.Modules)
            module.Enabled = 0;
        for (int slot : slots)
            settings.Modules[slot].Enabled = 1;
    }

    // Presses Run and lets the preparation's steps happen until the run is going.
    void StartRun()
    {
        Controller().OnRunStop();
        FinishPreparation();
    }
    void FinishPreparation()
    {
        const auto giveUp = std::chrono::steady_clock::now() + 20s;
        while (Controller().Preparing() && std::chrono::steady_clock::now() < giveUp) {
            if (scheduler.StepPending())
                scheduler.RunStep();
            else if (!scheduler.RunPosted())
                std::this_thread::sleep_for(1ms);  // the last run's threads are ending for real
        }
        ASSERT_FALSE(Controller().Preparing());
    }

    // One tick and the one-second sample it starts.
    void Tick()
    {
        ASSERT_TRUE(scheduler.Ticking());
        scheduler.RunTick();
        if (Controller().Sampling())
            scheduler.RunStep();
    }

    template <typename Condition>
    static bool WaitFor(Condition condition)
    {
        const auto giveUp = std::chrono::steady_clock::now() + 20s;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    bool Logged(int number) const
    {
        const auto lines = list.Lines();
        return std::any_of(lines.begin(), lines.end(), [&](const auto& line) { return line.number == number; });
    }
    bool WaitForStarts(std::initializer_list<int> slots)
    {
        return WaitFor([&] {
            return std::all_of(slots.begin(), slots.end(), [&](int s) { return Logged(kModuleSlots[s].startString); });
        });
    }
    void WaitForThreads()
    {
        ASSERT_TRUE(WaitFor([&] { return Controller().ThreadsEnded(); }));
        Controller().JoinThreads();
    }
    // The log's numbers in order; the modules' bar steps are not logged.
    std::vector<int> Numbers() const
    {
        std::vector<int> numbers;
        for (const auto& line : list.Lines())
            numbers.push_back(line.number);
        return numbers;
    }
    std::ptrdiff_t Position(int number, int occurrence = 0) const
    {
        const std::vector<int> numbers = Numbers();
        auto at = numbers.begin();
        for (int i = 0; i <= occurrence; ++i) {
            at = std::find(i == 0 ? numbers.begin() : at + 1, numbers.end(), number);
            if (at == numbers.end())
                return -1;
        }
        return at - numbers.begin();
    }

    RunState state;
    ModuleFaults faults;  // short passes; a test may add a wrong result
    AppSettings settings;
    EventLog log;
    RecordingList list;
    RecordingProgress progress{state};
    ModuleProgress* moduleProgress = &progress;
    RecordingView view;
    FakeScheduler scheduler;
    FakeClockMeter clock;
    FakePriorities priorities;
    ThermalSampler* thermal = nullptr;
    HardwareErrorWatcher* hardware = nullptr;
    ModuleThreads::Spawn spawn;
    std::function<void(const RunSample&)> onSample;
    std::function<std::string()> runId;  // empty: the controller's own, NewRunId
    OleDateTime start{2024, 5, 1, 22, 30, 0};
    double wallStepMs = 0.0;  // how far the wall clock was stepped away from the run's own clock
    std::unique_ptr<DiagnosticController> controller;
};

TEST_F(DiagnosticControllerTest, RunShowsItsStartThenPreparesWithoutBlocking)
{
    Enable({3});
    Controller().OnRunStop();
    // Everything before the reference measurement happens in the press itself.
    EXPECT_EQ(view.calls, (Strings{"bar 1 0", "bar 3 0", "bar 2 0", "bar 0 0", "bar 7 0", "bar 9 0", "button Stop",
                                   "wait Preparing system for diagnostic...", "start 22:30:00", "finish 01:30:00"}));
    EXPECT_TRUE(state.Running);
    EXPECT_EQ(state.WaitText, LoadString(2003));
    EXPECT_EQ(Numbers(), std::vector<int>{6049});
    EXPECT_EQ(priorities.GetProcessPriorityClass(), priority::kHighClass);
    EXPECT_EQ(priorities.UiThreadPriority(), priority::kThreadHighest);
    EXPECT_EQ(state.FinishTime, start + 3 * kHour);

    // 100 ms, one second of measurement, 100 ms; no module starts before that.
    clock.readings = {2400};
    scheduler.RunStep();
    EXPECT_EQ(clock.starts, 1);
    EXPECT_EQ(scheduler.lastDelayMs, 1000);
    scheduler.RunStep();
    EXPECT_EQ(state.ReferenceClock, 2400.0);
    EXPECT_TRUE(Controller().Preparing());
    FinishPreparation();
    EXPECT_EQ(scheduler.nowMs, 1200.0);

    EXPECT_EQ(view.calls.back(), "wait end");
    EXPECT_EQ(view.calls[view.calls.size() - 2], "period 2000");
    EXPECT_EQ(scheduler.TickPeriod(), 2000);
    EXPECT_EQ(state.Performance, 100.0);
    EXPECT_FALSE(state.Stop);
    EXPECT_TRUE(WaitForStarts({3}));
}

TEST_F(DiagnosticControllerTest, EachRunTakesAnIdWhenItStartsAFreshOneUnlessItIsGiven)
{
    Enable({3});
    std::vector<std::string> ids;
    for (int run = 0; run < 2; ++run) {
        Controller().OnRunStop();
        ids.push_back(state.RunId);  // before the preparation: the first metrics may carry it
        FinishPreparation();
        Controller().OnRunStop();
        WaitForThreads();
        EXPECT_EQ(state.RunId, ids.back());  // the results of the run keep it
    }
    const std::regex uuid4("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    EXPECT_TRUE(std::regex_match(ids[0], uuid4)) << ids[0];
    EXPECT_TRUE(std::regex_match(ids[1], uuid4)) << ids[1];
    EXPECT_NE(ids[0], ids[1]);

    controller.reset();
    runId = [] { return std::string("0f8fad5b-d9cb-469f-a165-70867728950e"); };
    StartRun();
    EXPECT_EQ(state.RunId, "0f8fad5b-d9cb-469f-a165-70867728950e");
}

TEST_F(DiagnosticControllerTest, NoRunStartsWhileABenchmarkIsUnderWay)
{
    Enable({3});
    ASSERT_TRUE(BeginBenchmark());
    Controller().OnRunStop();
    EndBenchmark();
    EXPECT_FALSE(state.Running);
    EXPECT_TRUE(view.calls.empty());
    EXPECT_TRUE(Numbers().empty());
}

TEST_F(DiagnosticControllerTest, TestingTimeOfZeroEndsAtTheFirstTickWithTheFinishBoxAndResults)
{
    Enable({1, 3});
    settings.TestingTime = 0.0;
    bool runningAtResults = true;
    view.onResults = [&] { runningAtResults = state.Running; };
    StartRun();
    ASSERT_TRUE(WaitForStarts({1, 3}));
    view.calls.clear();

    Tick();
    EXPECT_EQ(view.calls, (Strings{"elapsed 00:00:03", "period 0", "button Run", "message Testing is finished",
                                   "results", "value 100"}));
    EXPECT_FALSE(runningAtResults);
    EXPECT_FALSE(state.Running);
    EXPECT_TRUE(state.Stop);
    EXPECT_FALSE(scheduler.Ticking());
    EXPECT_NEAR(state.Elapsed.Value() * 86400.0, 3.2, 1e-6);
    EXPECT_TRUE(state.ReachedFinish);
    EXPECT_NEAR(state.RanSeconds, 3.2, 1e-6);

    WaitForThreads();
    // "Diagnostic has ended" first, then each module's end string.
    EXPECT_LT(Position(6050), Position(6054));
    EXPECT_LT(Position(6050), Position(6058));
    EXPECT_EQ(Numbers().front(), 6049);
}

TEST_F(DiagnosticControllerTest, AWallClockStepNeitherShortensNorLengthensARun)
{
    // The wall clock jumps while the run goes: an NTP step, daylight saving in spring and in
    // autumn, a time-zone rule that puts local time six hours on. The run's length is measured on
    // its own monotonic clock; the wall clock only shows when it started.
    constexpr double kHourMs = 3'600'000.0;
    const struct {
        const char* name;
        double stepMs;
    } cases[] = {
        {"a +6 h step", 6 * kHourMs},  {"spring forward", kHourMs},
        {"fall back", -kHourMs},       {"a time-zone rule six hours on", 6 * kHourMs + 25'000},
        {"a -6 h step", -6 * kHourMs},
    };
    Enable({3});
    settings.SmartMode = true;
    settings.TestingTime = 10.0 / 86'400;  // ten seconds
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wallStepMs = 0.0;
        StartRun();
        ASSERT_TRUE(WaitFor([&] { return state.PassesDone[3] > 0; }));
        Tick();
        wallStepMs = c.stepMs;
        Tick();
        EXPECT_TRUE(state.Running) << "the step ended the run";
        while (state.Running)
            Tick();
        EXPECT_TRUE(state.ReachedFinish);
        const double ranSeconds = state.RanSeconds;
        EXPECT_GE(ranSeconds, 10.0);
        EXPECT_LT(ranSeconds, 10.0 + DiagnosticController::kTickMs / 1000.0 + 1.5);
        const RunOutcome outcome = RunOutcome::Of(settings, state);
        EXPECT_EQ(outcome.ranSeconds, ranSeconds);
        EXPECT_EQ(outcome.refusal, CertificateRefusal::TooShort) << "no certificate from a clock step";
        EXPECT_FALSE(outcome.Certifiable());
        EXPECT_EQ(view.With("elapsed").back().substr(0, 9), "elapsed 0") << "never negative";
        WaitForThreads();
    }
}

TEST_F(DiagnosticControllerTest, ModuleErrorStopsTheRunAndTheNextRunAtItsFirstTick)
{
    Enable({1, 3});
    faults.wrongResultAt[3] = 1;  // Prime Test finds a difference in its first pass
    std::vector<bool> flagsAtResults;
    view.onResults = [&] { flagsAtResults.push_back(state.ModuleError[3]); };
    StartRun();
    ASSERT_TRUE(WaitFor([&] { return state.ModuleError[3].load(); }));
    WaitForThreads();  // Calculating Pi has seen Stop and ended
    EXPECT_GE(Position(6054), 0);
    EXPECT_EQ(Position(6058), -1);  // Prime Test ends quietly after its error
    view.calls.clear();

    // The box stays open for half a minute: the run still lasted until its stop.
    double ranAtTheBox = -1.0;
    view.onMessage = [&](const std::string&) {
        ranAtTheBox = state.RanSeconds;
        scheduler.nowMs += 30'000;
    };
    Tick();
    view.onMessage = nullptr;
    EXPECT_EQ(view.With("message"), Strings{"message Error: Prime test failed"});
    EXPECT_EQ(view.With("results").size(), 1u);
    EXPECT_FALSE(state.Running);
    EXPECT_GE(ranAtTheBox, 0.0);
    EXPECT_DOUBLE_EQ(state.RanSeconds, ranAtTheBox);
    // Stop routine, then the error in the log.
    const std::ptrdiff_t ended = Position(6050);
    ASSERT_GE(ended, 0);
    EXPECT_EQ(Position(3003), ended + 1);
    EXPECT_EQ(list.Lines()[ended + 1].text, LoadString(3003));

    // The flags stay: a second run, without Prime Test and without any new error, is stopped
    // at its first tick by the same error.
    faults.wrongResultAt[3] = 0;
    Enable({1});
    view.calls.clear();
    StartRun();
    ASSERT_TRUE(WaitFor([&] { return Position(6053, 1) >= 0; }));
    Tick();
    EXPECT_EQ(view.With("message"), Strings{"message Error: Prime test failed"});
    EXPECT_FALSE(state.Running);
    // (Calculating Pi may log its end while the box is open, as it sees Stop.)
    EXPECT_GT(Position(3003, 1), Position(6050, 1));
    EXPECT_EQ(flagsAtResults, (std::vector<bool>{true, true}));
}

// The memory controller's counters in a folder standing for "/".
void WriteEdac(const test::TempDir& root, int corrected, int uncorrected)
{
    const std::filesystem::path mc = root / "sys/devices/system/edac/mc/mc0";
    std::filesystem::create_directories(mc);
    std::ofstream(mc / "ce_count") << corrected << "\n";
    std::ofstream(mc / "ue_count") << uncorrected << "\n";
}

TEST_F(DiagnosticControllerTest, HardwareErrorsTheKernelReportsKeepARunFromACertificateOrFailIt)
{
    const test::TempDir root;
    WriteEdac(root, 4, 1);  // before the run: not counted
    HardwareErrorWatcher watcher(root.Path().string());
    hardware = &watcher;
    Enable({});
    settings.SmartMode = true;
    StartRun();
    Tick();
    EXPECT_FALSE(state.Hardware.KeepsFromCertificate());

    // A corrected error: the run goes on, the log and the series have it, no certificate.
    WriteEdac(root, 6, 1);
    Tick();
    EXPECT_TRUE(state.Running);
    EXPECT_TRUE(view.With("message").empty());
    const auto said = [&](const std::string& text) {
        const auto lines = list.Lines();
        return std::any_of(lines.begin(), lines.end(), [&](const auto& line) { return line.text == text; });
    };
    EXPECT_TRUE(said("Hardware errors: memory controller (EDAC) mc0 ce_count corrected from 4 to 6"));
    RunOutcome outcome = RunOutcome::Of(settings, state);
    EXPECT_EQ(outcome.refusal, CertificateRefusal::HardwareErrors);
    EXPECT_EQ(outcome.RefusalText(),
              "the kernel reported hardware errors or throttling during the run (memory "
              "controller (EDAC) 2 corrected); a certificate needs a run without any");

    // An uncorrected one fails the run as a module error does.
    WriteEdac(root, 6, 2);
    view.calls.clear();
    Tick();
    const std::string message =
        "The kernel reported an uncorrected hardware error during the run: memory "
        "controller (EDAC) 1 uncorrected. The run has failed.";
    EXPECT_EQ(view.With("message"), Strings{"message " + message});
    EXPECT_EQ(view.With("results").size(), 1u);
    EXPECT_FALSE(state.Running);
    EXPECT_TRUE(said(message));
    const auto lines = list.Lines();
    const auto error = std::find_if(lines.begin(), lines.end(), [&](const auto& line) { return line.text == message; });
    EXPECT_GT(error - lines.begin(), Position(6050)) << "the stop routine, then the error";
    outcome = RunOutcome::Of(settings, state);
    EXPECT_EQ(outcome.Verdict(), RunVerdict::HardwareFailed);
    EXPECT_EQ(outcome.ExitStatus(false), kExitFailed);
    EXPECT_EQ(outcome.NotPassedText(),
              "the kernel reported an uncorrected hardware error (memory controller (EDAC) "
              "1 uncorrected); the run failed");
    unsigned events = state.Series.PendingEvents();
    for (const SeriesPoint& point : state.Series.Points())
        events |= point.events;
    EXPECT_TRUE(events & kRunEventHardwareError);

    // Unlike a module's flag, a hardware error belongs to its run: the next one starts clean.
    view.calls.clear();
    StartRun();
    Tick();
    EXPECT_TRUE(state.Running);
    EXPECT_FALSE(state.Hardware.KeepsFromCertificate());
    Controller().OnRunStop();
}

TEST_F(DiagnosticControllerTest, OnlyTheFirstFlaggedSlotInRunOrderIsReported)
{
    Enable({});
    StartRun();
    state.ModuleError[9] = true;
    state.ModuleError[2] = true;  // Quick Sort comes before MMX in the order 0, 1, 2, 3, 7, 9
    Tick();
    EXPECT_EQ(view.With("message"), Strings{"message Error: QSort test failed"});
    EXPECT_EQ(Position(3009), -1);
}

TEST_F(DiagnosticControllerTest, ErrorAndFinishInOneTickReportBothInThatOrder)
{
    Enable({});
    settings.TestingTime = 0.0;
    StartRun();
    state.ModuleError[7] = true;
    view.calls.clear();
    Tick();
    EXPECT_EQ(view.calls,
              (Strings{"period 0", "button Run", "message Error: Memory failed", "results", "elapsed 00:00:03",
                       "period 0", "button Run", "message Testing is finished", "results", "value 100"}));
    EXPECT_FALSE(state.ReachedFinish) << "the error ended the run, not its finish time";
    // The stop routine ran twice; the error was logged between.
    EXPECT_EQ(Position(3007), Position(6050) + 1);
    EXPECT_EQ(Position(6050, 1), Position(3007) + 1);
}

TEST_F(DiagnosticControllerTest, StopByTheUserLogsTheEndBeforeEveryModuleEndString)
{
    Enable({0, 1, 2, 3, 7, 9});
    StartRun();
    ASSERT_TRUE(WaitForStarts({0, 1, 2, 3, 7, 9}));
    Controller().OnRunStop();
    EXPECT_EQ(view.calls.back(), "results");
    EXPECT_FALSE(state.Running);
    EXPECT_FALSE(state.ReachedFinish);
    WaitForThreads();
    const std::ptrdiff_t ended = Position(6050);
    ASSERT_GE(ended, 0);
    for (int slot : kTestedSlots) {
        EXPECT_GT(Position(kModuleSlots[slot].endString), ended) << "slot " << slot;
        EXPECT_FALSE(state.ModuleError[slot]) << "slot " << slot;
    }
}

TEST_F(DiagnosticControllerTest, PerformanceIsTheCappedClockRatioAveragedByHalves)
{
    Enable({});
    settings.TestingTime = 1.0;
    clock.readings = {2000, 1000, 2600, 1999, 0};  // the reference, then one reading per tick
    StartRun();
    std::vector<double> performance;
    for (int tick = 0; tick < 4; ++tick) {
        Tick();
        performance.push_back(state.Performance);
    }
    EXPECT_EQ(view.With("value"), (Strings{"value 50", "value 100", "value 99", "value 0"}));
    ASSERT_EQ(performance.size(), 4u);
    EXPECT_DOUBLE_EQ(performance[0], 75.0);
    EXPECT_DOUBLE_EQ(performance[1], 87.5);
    EXPECT_NEAR(performance[2], (99.95 + 87.5) / 2, 1e-9);
    EXPECT_NEAR(performance[3], (99.95 + 87.5) / 4, 1e-9);
    EXPECT_EQ(clock.starts, 5);
}

TEST_F(DiagnosticControllerTest, EffectiveClockDrawsTheSecondLineAndLogsEachThrottlingEpisodeOnce)
{
    Enable({});
    settings.TestingTime = 1.0;
    FakeThermalSampler sampler;
    thermal = &sampler;
    // Start 3000; two ticks below 2700 make an episode; a late sample draws nothing; back at
    // 2800 ends it; two more below start a second one.
    sampler.samples = {At(3000, 61.0), At(2600, 70.5), At(2500), std::nullopt,
                       At(2400),       At(2800, 66.0), At(2000), At(2100)};
    StartRun();
    for (int tick = 0; tick < 8; ++tick)
        Tick();

    EXPECT_EQ(sampler.starts, 8);
    EXPECT_EQ(view.With("clock"),
              (Strings{"clock 100", "clock 86", "clock 83", "clock 80", "clock 93", "clock 66", "clock 70"}));
    // Each clock value follows the tick's performance value, so both lines scroll together.
    const auto first = std::find(view.calls.begin(), view.calls.end(), "clock 100");
    ASSERT_NE(first, view.calls.begin());
    EXPECT_EQ(first[-1].rfind("value ", 0), 0u);

    std::vector<std::string> notes;
    for (const auto& line : list.Lines())
        if (line.text.rfind("Effective clock", 0) == 0)
            notes.push_back(line.text);
    EXPECT_EQ(notes, (Strings{"Effective clock 2500 MHz, 16.7% below its start value of 3000 MHz (cpufreq)",
                              "Effective clock 2100 MHz, 30.0% below its start value of 3000 MHz (cpufreq)"}));
    EXPECT_DOUBLE_EQ(state.Throttle.StartMhz(), 3000.0);
    EXPECT_DOUBLE_EQ(state.Throttle.MinimumMhz(), 2000.0);
    EXPECT_DOUBLE_EQ(state.Throttle.EndMhz(), 2100.0);
    EXPECT_EQ(state.Throttle.MaximumCelsius(), std::optional<double>(70.5));

    // A new run starts from nothing: its first sample is the new start value.
    Controller().OnRunStop();
    sampler.samples = {At(1800)};
    StartRun();
    Tick();
    EXPECT_DOUBLE_EQ(state.Throttle.StartMhz(), 1800.0);
    EXPECT_EQ(state.Throttle.MaximumCelsius(), std::nullopt);
    EXPECT_EQ(view.With("clock").back(), "clock 100");
}

TEST_F(DiagnosticControllerTest, EveryTickGoesIntoTheRunSeriesWithWhatHappenedSinceTheLast)
{
    Enable({});
    settings.TestingTime = 1.0;
    FakeThermalSampler sampler;
    thermal = &sampler;
    // The third clock sample comes too late; the fourth and fifth make a throttling episode.
    sampler.samples = {At(3000, 61.0), At(2950, 62.5), std::nullopt, At(2500), At(2400, 70.0)};
    clock.readings = {2000, 2000, 1000, 2600, 2000, 1500};
    std::vector<RunSample> heard;
    onSample = [&](const RunSample& sample) { heard.push_back(sample); };
    state.Series.Add(1.0, 1.0, std::nullopt, std::nullopt);  // left from an earlier run
    StartRun();
    EXPECT_EQ(state.Series.Ticks(), 0);
    for (int tick = 0; tick < 5; ++tick)
        Tick();
    Controller().OnRunStop();  // between ticks

    const std::vector<SeriesPoint>& points = state.Series.Points();
    ASSERT_EQ(points.size(), 5u);
    ASSERT_EQ(heard.size(), 5u);
    const double seconds[] = {3.2, 5.2, 7.2, 9.2, 11.2};  // when each tick began
    const double performance[] = {100.0, 50.0, 100.0, 100.0, 75.0};
    const std::optional<double> mhz[] = {3000.0, 2950.0, std::nullopt, 2500.0, 2400.0};
    const std::optional<double> celsius[] = {61.0, 62.5, std::nullopt, std::nullopt, 70.0};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(heard[i].seconds, seconds[i], 1e-6) << i;
        EXPECT_DOUBLE_EQ(heard[i].performance, performance[i]) << i;
        EXPECT_EQ(heard[i].clockMhz, mhz[i]) << i;
        EXPECT_EQ(heard[i].celsius, celsius[i]) << i;
        EXPECT_EQ(heard[i].events, i == 4 ? kRunEventThrottling : 0u) << i;
        EXPECT_DOUBLE_EQ(points[i].performance.Mean(), performance[i]) << i;
    }
    // The user's stop came after the last tick: it waits, with its time, for a tick that never comes.
    EXPECT_EQ(state.Series.PendingEvents(), kRunEventStop);
    EXPECT_NEAR(state.Series.PendingSeconds(), 12.2, 1e-6);

    // A module error: the error and the stop go with the sample of the tick that found them.
    sampler.samples.clear();
    StartRun();
    state.ModuleError[7] = true;
    Tick();
    ASSERT_EQ(state.Series.Points().size(), 1u);
    EXPECT_EQ(heard.back().events, kRunEventModuleError | kRunEventStop);
    EXPECT_EQ(state.Series.PendingEvents(), 0u);
    EXPECT_EQ(heard.back().clockMhz, std::nullopt);
}

TEST_F(DiagnosticControllerTest, ARunWithoutModulesTicksUntilItsFinishAndSpansShowWholeHours)
{
    // 22:30 plus 30 hours: the finish shows as a time of day, the elapsed time as a span.
    Enable({});
    settings.TestingTime = 30 * kHour;
    StartRun();
    EXPECT_EQ(view.With("finish"), Strings{"finish 04:30:00"});
    int ticks = 0;
    while (state.Running && ticks < 60'000) {
        Tick();
        ++ticks;
    }
    // Ticks at 3.2 s, 5.2 s, ...: the first at or past 30 hours stops the run.
    EXPECT_EQ(ticks, 54'000);
    const Strings elapsed = view.With("elapsed");
    EXPECT_EQ(elapsed.back(), "elapsed 30:00:01");
    EXPECT_EQ(elapsed[44'998], "elapsed 24:59:59");  // tick 44,999 at 89,999.2 s
    EXPECT_EQ(elapsed[44'999], "elapsed 25:00:01");
    EXPECT_EQ(view.With("message"), Strings{"message Testing is finished"});
    EXPECT_EQ(view.With("value").size(), 54'000u);
}

TEST_F(DiagnosticControllerTest, APressDuringASampleIsTakenWhenTheSampleIsDone)
{
    Enable({});
    settings.TestingTime = 1.0;
    clock.readings = {2000, 1500};
    double performanceAtResults = 0.0;
    view.onResults = [&] { performanceAtResults = state.Performance; };
    StartRun();
    scheduler.RunTick();
    ASSERT_TRUE(Controller().Sampling());
    Controller().OnRunStop();
    EXPECT_TRUE(state.Running);
    EXPECT_TRUE(view.With("results").empty());

    scheduler.RunStep();
    EXPECT_FALSE(state.Running);
    EXPECT_EQ(view.With("results").size(), 1u);
    EXPECT_DOUBLE_EQ(performanceAtResults, 87.5);  // the sample counted before the results
}

TEST_F(DiagnosticControllerTest, APressWhilePreparingStopsTheRunOnceItHasStarted)
{
    Enable({3});
    Controller().OnRunStop();
    Controller().OnRunStop();
    EXPECT_TRUE(state.Running);
    FinishPreparation();
    EXPECT_FALSE(state.Running);
    EXPECT_EQ(view.With("wait"), (Strings{"wait Preparing system for diagnostic...", "wait end"}));
    EXPECT_EQ(view.With("results").size(), 1u);
    WaitForThreads();
}

TEST_F(DiagnosticControllerTest, ModuleThreadsTakeTheirSlotsPriority)
{
    Enable({1, 3, 9});
    settings.Modules[1].Priority = priority::kThreadLowest;
    settings.Modules[3].Priority = priority::kThreadAboveNormal;
    settings.Modules[9].Priority = priority::kThreadTimeCritical;
    settings.Modules[0].Priority = priority::kThreadHighest;  // not enabled
    StartRun();
    ASSERT_TRUE(WaitForStarts({1, 3, 9}));
    std::vector<int> set = priorities.ModuleThreadPriorities();
    std::sort(set.begin(), set.end());
    EXPECT_EQ(set,
              (std::vector<int>{priority::kThreadLowest, priority::kThreadAboveNormal, priority::kThreadTimeCritical}));
}

// --- Priorities come back after every way a run ends. -------------------------------------------

enum class StopKind { User, ModuleError, Finish, Shutdown, StartFailure };

class PriorityRestoreTest : public DiagnosticControllerTest, public testing::WithParamInterface<StopKind> {};

TEST_P(PriorityRestoreTest, SavedClassAndThreadPriorityAreBackAfterTheStop)
{
    const StopKind kind = GetParam();
    priorities.SetProcessPriorityClass(priority::kIdleClass);
    priorities.SetCurrentThreadPriority(priority::kThreadBelowNormal);
    Enable({1, 3});
    settings.TestingTime = kind == StopKind::Finish ? 0.0 : 1.0;
    if (kind == StopKind::ModuleError)
        faults.wrongResultAt[1] = 1;
    int made = 0;  // outlives the run that calls `spawn`
    if (kind == StopKind::StartFailure) {
        spawn = [&made](std::function<void()> run) {
            if (++made == 2)
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            return std::thread(std::move(run));
        };
    }
    bool restoredAtResults = false;
    view.onResults = [&] {
        restoredAtResults = priorities.GetProcessPriorityClass() == priority::kIdleClass &&
                            priorities.UiThreadPriority() == priority::kThreadBelowNormal;
    };

    StartRun();
    if (kind != StopKind::StartFailure) {
        EXPECT_EQ(priorities.GetProcessPriorityClass(), priority::kHighClass);
        EXPECT_EQ(priorities.UiThreadPriority(), priority::kThreadHighest);
        ASSERT_TRUE(WaitForStarts({1, 3}));
    }
    switch (kind) {
    case StopKind::User: Controller().OnRunStop(); break;
    case StopKind::ModuleError:
        ASSERT_TRUE(WaitFor([&] { return state.ModuleError[1].load(); }));
        Tick();
        break;
    case StopKind::Finish: Tick(); break;
    case StopKind::Shutdown: Controller().Shutdown(); break;
    case StopKind::StartFailure: break;
    }
    EXPECT_FALSE(state.Running);
    EXPECT_EQ(priorities.GetProcessPriorityClass(), priority::kIdleClass);
    EXPECT_EQ(priorities.UiThreadPriority(), priority::kThreadBelowNormal);
    EXPECT_GE(Position(6050), 0);
    EXPECT_EQ(restoredAtResults, kind != StopKind::Shutdown && kind != StopKind::StartFailure);
    EXPECT_EQ(view.With("results").empty(), kind == StopKind::Shutdown || kind == StopKind::StartFailure);
    EXPECT_FALSE(scheduler.Ticking());
    WaitForThreads();
}

std::string StopName(const testing::TestParamInfo<StopKind>& info)
{
    static const char* const names[] = {"User", "ModuleError", "Finish", "Shutdown", "StartFailure"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Stops, PriorityRestoreTest,
                         testing::Values(StopKind::User, StopKind::ModuleError, StopKind::Finish, StopKind::Shutdown,
                                         StopKind::StartFailure),
                         StopName);

TEST_F(DiagnosticControllerTest, AThreadThatCannotBeMadeLeavesNoModuleRunning)
{
    Enable({0, 1, 3});
    int made = 0;
    spawn = [&made](std::function<void()> run) {
        if (++made == 3)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(run));
    };
    StartRun();
    WaitForThreads();
    EXPECT_FALSE(state.Running);
    EXPECT_TRUE(state.Stop);
    EXPECT_EQ(view.With("wait").back(), "wait end");
    EXPECT_EQ(view.With("button").back(), "button Run");
    // The two threads made behind the gate ended without starting their modules.
    EXPECT_EQ(Position(6051), -1);
    EXPECT_EQ(Position(6053), -1);
    EXPECT_FALSE(scheduler.Ticking());
}

// Bars whose step can be held: a module thread that steps while `hold` is set waits inside the
// step, alive, until it is cleared.
class HoldingProgress : public ModuleProgress {
public:
    void Hold(bool hold)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_hold = hold;
        }
        m_changed.notify_all();
    }
    bool WaitUntilHeld()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 20s, [&] { return m_held > 0; });
    }
    void StepIt(int) override
    {
        std::unique_lock lock(m_mutex);
        if (!m_hold)
            return;
        ++m_held;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return !m_hold; });
    }
    void SetPos(int, int) override {}

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_hold = false;
    int m_held = 0;
};

TEST_F(DiagnosticControllerTest, ANewRunWaitsUntilTheLastRunsThreadsHaveEnded)
{
    HoldingProgress holding;
    moduleProgress = &holding;
    Enable({3});
    StartRun();
    ASSERT_TRUE(WaitForStarts({3}));
    // Prime Test is held at the start of a pass when the user stops the run.
    holding.Hold(true);
    ASSERT_TRUE(holding.WaitUntilHeld());
    Controller().OnRunStop();
    EXPECT_FALSE(state.Running);

    Controller().OnRunStop();
    while (scheduler.StepPending())
        scheduler.RunStep();
    // Nothing polls: the new run waits to be told that the old thread ended.
    EXPECT_TRUE(Controller().Preparing());
    EXPECT_FALSE(scheduler.RunPosted());
    EXPECT_TRUE(state.Stop);  // not cleared under the old thread
    EXPECT_EQ(Position(6058), -1);

    holding.Hold(false);  // the old pass sees Stop and the module ends
    FinishPreparation();
    EXPECT_TRUE(state.Running);
    EXPECT_GE(Position(6058), 0);
    EXPECT_TRUE(WaitFor([&] { return Position(6057, 1) >= 0; }));
    EXPECT_GT(Position(6057, 1), Position(6058));
    controller.reset();  // its threads step `holding`
}

TEST_F(DiagnosticControllerTest, ShutdownWhilePreparingStopsCleanlyAndNothingStartsAfterwards)
{
    Enable({3});
    Controller().OnRunStop();
    scheduler.RunStep();
    Controller().Shutdown();
    EXPECT_FALSE(state.Running);
    EXPECT_TRUE(state.Stop);
    EXPECT_FALSE(scheduler.StepPending());
    EXPECT_EQ(view.With("wait").back(), "wait end");
    EXPECT_EQ(view.With("results").size(), 0u);
    EXPECT_EQ(Numbers(), (std::vector<int>{6049, 6050}));
    Controller().OnRunStop();
    EXPECT_FALSE(state.Running);
    EXPECT_TRUE(Controller().ThreadsEnded());
}

}  // namespace
}  // namespace stovix
