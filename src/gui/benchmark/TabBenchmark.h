#pragma once

#include "core/benchmark/BenchmarkRunner.h"
#include "core/report/BenchmarkReport.h"
#include "gui/app/AppContext.h"

#include <QStyle>
#include <QWidget>
#include <array>
#include <ctime>
#include <memory>
#include <optional>
#include <thread>

class QLabel;
class QPushButton;

namespace stovix {

class CLabel;
class CPrinter;

// The Benchmark tab: 23 figures in six groups, "&Benchmark" to measure them and "&Print" to print
// them. A benchmark runs on a thread of its own while the window goes on working; each field shows
// "..." while its kernel runs and the figure once it is known, with how it came about (best of how
// many repeats, and their spread) as its tooltip; the further passes over the kernels raise a
// figure when they beat it, and the note under the groups says which pass is under way. When the
// machine is busy as a benchmark starts, the note says so (but for the passes after the first)
// until the next benchmark. Both buttons are disabled while a benchmark or a diagnostic run is
// under way: the page follows the run state as it is announced, and announces its own benchmarks.
class CTabBenchmark : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPrintId = 1098;
    static constexpr int kBenchmarkId = 1034;

    explicit CTabBenchmark(const AppContext& context, QWidget* parent = nullptr);
    // Closing during a benchmark lets the kernel under way finish, then ends the run.
    ~CTabBenchmark() override;

    // The field of a benchmark, by kernel row.
    CLabel* Field(const BenchKernel& kernel) const;

    // The note under the groups: that figures are relative, that the machine was busy, or which
    // pass over the kernels is under way.
    QString NoteText() const;

    // Whether this page's benchmark is under way.
    bool IsRunning() const { return m_runner != nullptr; }

    // Enables both buttons unless a benchmark or a diagnostic run is under way. Runs whenever the
    // run state changes.
    void UpdateButtons();

    // The report as the fields stand, dated `when`.
    Report BuildReport(std::time_t when) const;
    // Prints the report as the fields stand now on `printer`.
    void PrintReport(CPrinter& printer) const;

    // What the next benchmark uses of the system (tests run fake kernels).
    void SetBenchmarkSystem(BenchmarkSystem system) { m_system = std::move(system); }

public slots:
    void OnBenchmark();
    void OnPrint();

signals:
    // A benchmark started on this page has ended and the buttons are back.
    void BenchmarkFinished();

private:
    void CreateControls();
    void ShowInField(std::size_t index, const QString& text);
    void ShowTip(std::size_t index, const QString& tip);
    void ShowConditions(const BenchmarkConditions& conditions);
    void ShowPass(int pass, int passes);
    void ShowNote(QStyle::StandardPixmap icon, const QString& text);
    void OnRunFinished();

    AppContext m_context;
    std::array<CLabel*, kBenchKernelCount> m_fields{};
    QPushButton* m_print = nullptr;
    QPushButton* m_benchmark = nullptr;
    QLabel* m_noteIcon = nullptr;
    QLabel* m_note = nullptr;
    std::optional<BenchmarkConditions> m_conditions;  // the last benchmark's, for the report

    BenchmarkSystem m_system;
    std::unique_ptr<BenchmarkRunner> m_runner;  // set while a benchmark runs
    std::thread m_worker;
};

}  // namespace stovix
