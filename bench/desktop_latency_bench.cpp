// Whether the desktop stays usable during a diagnostic run: how long a small nice-0 program takes
// to run, and how long our window takes from a tab click to the repaint of the new page, first
// with nothing running, then during a smart-mode run (high priority class) with one more
// CPU-bound nice-0 program beside it. Run it as root to let the run raise its priorities, under
// a display (Xvfb will do) or with QT_QPA_PLATFORM=offscreen:
//
//     sudo build/bench/desktop_latency_bench [clicks] [program runs]
//
// The goals: a small program takes at most 5 times its idle time; the 99th percentile of the
// click-to-repaint time stays under 150 ms. The click is posted from another thread, as the
// window system's reader thread does, so the figure includes waking the window thread.
#include "core/cpu/ProcessorInfo.h"
#include "core/diagnostic/ModuleSlot.h"
#include "core/diagnostic/RunState.h"
#include "core/log/TraceEvent.h"
#include "core/settings/AppSettings.h"
#include "gui/app/MyTabCtrl.h"
#include "gui/app/StovixApp.h"
#include "gui/app/StovixDlg.h"
#include "gui/diagnostic/TabDiagnostic.h"
#include "gui/kit/MessageBox.h"
#include "gui/log/LogDlg.h"
#include "gui/log/TraceList.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace stovix;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Figures {
    double median = 0;
    double p99 = 0;
    double worst = 0;
};

Figures Summarise(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const auto at = [&](double q) {
        const auto index = static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5);
        return values[std::min(index, values.size() - 1)];
    };
    return {at(0.5), at(0.99), values.back()};
}

// Runs a small program to its end and returns the wall time. With `ownSession` it starts in a
// session of its own, as a program started from the desktop or another terminal does; the
// kernel's automatic grouping then shares the processors between the sessions first.
double RunSmallProgram(bool ownSession)
{
    const char* argv[] = {"/usr/bin/python3", "-c", "import json", nullptr};
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (ownSession)
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    const Clock::time_point start = Clock::now();
    pid_t child = 0;
    const int error = posix_spawn(&child, argv[0], nullptr, &attributes, const_cast<char**>(argv), environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        std::fprintf(stderr, "cannot start python3\n");
        std::exit(2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return Ms(Clock::now() - start);
}

// Another program of the desktop that keeps one processor busy, at nice 0.
class BusyProgram {
public:
    BusyProgram()
    {
        m_pid = fork();
        if (m_pid == 0) {
            volatile unsigned long spin = 0;
            for (;;)
                spin = spin + 1;
        }
    }
    ~BusyProgram()
    {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }

private:
    pid_t m_pid = -1;
};

// Tab clicks posted from a helper thread; the time runs until the new page paints.
class ClickProbe : public QObject {
public:
    explicit ClickProbe(CMyTabCtrl& tabs) : m_tabs(tabs)
    {
        for (int i = 0; i < m_tabs.count(); ++i)
            m_tabs.widget(i)->installEventFilter(this);
    }

    // Blocks the calling (helper) thread until `count` clicks have painted.
    std::vector<double> Measure(int count)
    {
        std::vector<double> times;
        for (int i = 0; i < count; ++i) {
            m_painted = false;
            const int tab =
                m_tabs.currentIndex() == CMyTabCtrl::Diagnostic ? CMyTabCtrl::About : CMyTabCtrl::Diagnostic;
            m_target = m_tabs.widget(tab);
            const Clock::time_point posted = Clock::now();
            m_posted = posted;
            QMetaObject::invokeMethod(
                &m_tabs, [this, tab] { Click(tab); }, Qt::QueuedConnection);
            while (!m_painted.load())
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            times.push_back(m_paintedMs.load());
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
        return times;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched == m_target && !m_painted.load()) {
            m_paintedMs = Ms(Clock::now() - m_posted);
            m_painted = true;
        }
        return false;
    }

private:
    void Click(int tab)
    {
        QTabBar* bar = m_tabs.tabBar();
        const QPointF at = bar->tabRect(tab).center();
        const QPointF global = bar->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &release);
    }

    CMyTabCtrl& m_tabs;
    std::atomic<QObject*> m_target{nullptr};
    std::atomic<bool> m_painted{false};
    std::atomic<double> m_paintedMs{0};
    Clock::time_point m_posted;
};

int StartedModules(const CLogDlg& log)
{
    int started = 0;
    const CTraceList* list = log.List();
    for (int row = 0; row < list->RowCount(); ++row)
        for (const ModuleSlot& slot : kModuleSlots)
            started += slot.startString > 0 && list->Event(row)->GetNumber() == slot.startString;
    return started;
}

// The small program, `runs` times in this session and `runs` times in a session of its own.
struct ProgramTimes {
    std::vector<double> sameSession;
    std::vector<double> ownSession;
};

ProgramTimes RunSmallPrograms(int runs)
{
    ProgramTimes times;
    for (int i = 0; i < runs; ++i) {
        times.sameSession.push_back(RunSmallProgram(false));
        times.ownSession.push_back(RunSmallProgram(true));
    }
    return times;
}

void Report(const char* phase, const ProgramTimes& program, const std::vector<double>& clicks)
{
    const Figures same = Summarise(program.sameSession);
    const Figures own = Summarise(program.ownSession);
    const Figures c = Summarise(clicks);
    std::printf(
        "%s\n  small program, same session: median %7.1f ms, worst %7.1f ms\n"
        "  small program, own session:  median %7.1f ms, worst %7.1f ms\n"
        "  tab click to repaint:        median %7.1f ms, p99 %6.1f ms, worst %6.1f ms (%zu clicks)\n",
        phase, same.median, same.worst, own.median, own.worst, c.median, c.p99, c.worst, clicks.size());
}

}  // namespace

int main(int argc, char** argv)
{
    const int clicks = argc > 1 ? std::atoi(argv[1]) : 100;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 10;

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("stovix-latency-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "config");
    setenv("STOVIX_DRIVE_C", dir.c_str(), 1);
    setenv("STOVIX_CONFIG_DIR", (dir / "config").c_str(), 1);

    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    SetMessageBoxHandler([](const MessageBoxRequest& request) {
        return request.defaultButton != QMessageBox::NoButton ? request.defaultButton : QMessageBox::Ok;
    });
    std::printf("as %s, %u processors, platform %s\n", geteuid() == 0 ? "root" : "an ordinary user",
                std::thread::hardware_concurrency(), qPrintable(QGuiApplication::platformName()));

    CStovixApp app;
    app.onMainWindow = [&](CStovixDlg& main) {
        // Past the splash, then measure on a helper thread while this one runs the window.
        QTimer::singleShot(CStovixDlg::kSplashDelayMs + 500, &main, [&] {
            auto* probe = new ClickProbe(*main.Tabs());
            std::thread([&, probe] {
                Report("idle", RunSmallPrograms(runs), probe->Measure(clicks));

                {
                    BusyProgram busy;
                    Report("one busy program", RunSmallPrograms(runs), probe->Measure(clicks));
                }

                QMetaObject::invokeMethod(
                    &main,
                    [&] {
                        AppSettings& settings = TheAppSettings();
                        settings.SmartMode = true;
                        settings.BurnInMode = false;
                        settings.ApplySmartPreset(TheProcessorInfo());
                        settings.SetTestingTime(24);
                        main.Tabs()->setCurrentIndex(CMyTabCtrl::Diagnostic);
                        main.Tabs()->DiagnosticPage()->RunStopButton()->click();
                    },
                    Qt::QueuedConnection);
                std::atomic<int> started{0};
                while (started.load() < 6) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    QMetaObject::invokeMethod(
                        &main, [&] { started = StartedModules(*app.LogDlg()); }, Qt::BlockingQueuedConnection);
                }
                {
                    BusyProgram busy;
                    std::this_thread::sleep_for(std::chrono::seconds(1));
                    Report("smart-mode run + one busy program", RunSmallPrograms(runs), probe->Measure(clicks));
                }
                QMetaObject::invokeMethod(&main, &CStovixDlg::EndWithoutAsking, Qt::QueuedConnection);
            }).detach();
        });
    };
    app.Run();
    std::filesystem::remove_all(dir);
    return 0;
}
