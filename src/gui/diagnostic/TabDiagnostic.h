#pragma once

#include "core/diagnostic/DiagnosticView.h"
#include "core/diagnostic/ModuleProgress.h"
#include "core/diagnostic/ModuleSlot.h"
#include "core/report/RunCsvRecord.h"
#include "gui/app/AppContext.h"
#include "gui/diagnostic/TimerScheduler.h"

#include <QWidget>
#include <array>
#include <atomic>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace stovix {

class CHistogramCtrl;
class CLabel;
class CMessage;
struct DiagnosticReport;
class DiagnosticController;
class MachineDiagnostic;

// The Diagnostic tab (template 5006): starts and stops a stress run and shows its progress, its
// times and the performance graph. The run itself is DiagnosticController's; this page shows it,
// and gives the module threads their progress bars. The module rows follow the settings as
// they are announced; a run starting or ending is announced to the other pages.
class CTabDiagnostic : public QWidget, public DiagnosticView, public ModuleProgress {
    Q_OBJECT
public:
    static constexpr int kRunStopId = 1054;
    static constexpr int kGraphId = 1055;
    static constexpr int kElapsedId = 1192;
    static constexpr int kStartId = 1193;
    static constexpr int kFinishId = 1194;
    // Shows the last run's results again, until the next run starts.
    static constexpr int kResultsId = 1409;

    explicit CTabDiagnostic(const AppContext& context, QWidget* parent = nullptr);
    // Ends a run still going and waits for its module threads (they never wait for this thread).
    ~CTabDiagnostic() override;

    // The program is closing: stops a run still going (without results) and waits for the module
    // threads while events are still handled. Nothing starts on this page afterwards.
    void EndForClose();

    DiagnosticController& Controller();
    CTimerScheduler& Scheduler() { return m_scheduler; }

    QLabel* ModuleLabel(int slot) const { return m_labels[slot]; }
    QProgressBar* Bar(int slot) const { return m_bars[slot]; }
    CLabel* TimeField(DiagnosticView::TimeLabel which) const { return m_times[static_cast<int>(which)]; }
    QPushButton* RunStopButton() const { return m_runStop; }
    QPushButton* ResultsButton() const { return m_results; }
    CHistogramCtrl* Graph() const { return m_graph; }
    CMessage* WaitMessage() const { return m_wait; }

    // DiagnosticView
    void SetRunButtonText(const std::string& text) override;
    void SetBarPos(int slot, int pos) override;
    void SetTimeText(DiagnosticView::TimeLabel label, const std::string& text) override;
    void StartWaitMessage(const std::string& text) override;
    void EndWaitMessage() override;
    void SetGraphPeriod(int milliseconds) override;
    void AddGraphValue(std::uint32_t percent) override;
    void AddClockGraphValue(std::uint32_t percent) override;
    void ShowMessage(const std::string& text) override;
    void ShowResults() override;
    void RunStateChanged() override;

    // ModuleProgress, from the module threads: the change is kept and shown by a queued update.
    void StepIt(int slot) override;
    void SetPos(int slot, int pos) override;

public slots:
    void OnRunStop();
    void OnResults();

private:
    void RefreshRows();
    void QueueProgress();
    void ApplyProgress();
    void ShowResultsDialog();

    AppContext m_context;
    std::array<QLabel*, kModuleSlotCount> m_labels{};
    std::array<QProgressBar*, kModuleSlotCount> m_bars{};
    std::array<CLabel*, 3> m_times{};  // elapsed, start, finish
    QPushButton* m_runStop = nullptr;
    QPushButton* m_results = nullptr;
    CHistogramCtrl* m_graph = nullptr;
    CMessage* m_wait = nullptr;

    // Where the module threads have put each bar; the user-interface thread shows it.
    std::array<std::atomic<int>, kModuleSlotCount> m_barPos{};
    std::atomic<bool> m_progressQueued{false};

    // The samples of the run under way or the last one, and what its results dialog showed.
    RunCsvRecord m_samples;
    std::unique_ptr<DiagnosticReport> m_lastResults;
    std::string m_lastSamples;

    CTimerScheduler m_scheduler;
    std::unique_ptr<MachineDiagnostic> m_diagnostic;  // last: goes first
};

}  // namespace stovix
