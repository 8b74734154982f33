#pragma once

#include "core/report/DiagnosticReport.h"

#include <QDialog>

class QPrintDialog;

namespace stovix {

class CLabel;
class CPrinter;

// The results of a diagnostic run (template 213): processor, clock, memory, start, duration and
// performance, and one verdict per module slot, each in a value field. Below them, when the run
// measured any, the effective clock and the highest temperature; beside the performance, a mark
// when the time-stamp counter is invariant. Under all of them, the chart of the whole run. Print
// prints the same texts and chart as a one-page report. It only reads what it is given; closing it
// changes nothing.
class CDiagnosticResultDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPrintId = 1098;
    static constexpr int kSummaryIds[6] = {1214, 1215, 1112, 1193, 1216, 1223};
    // Clock at start, minimum, at end, its source, highest temperature; the invariant-counter mark.
    static constexpr int kThermalIds[5] = {1401, 1402, 1403, 1404, 1405};
    static constexpr int kInvariantTscId = 1406;
    // The chart of the whole run, under every field (a QSvgWidget); absent before the first tick.
    static constexpr int kChartId = 1407;
    // Opens the chart enlarged, where it and the run's samples can be saved (with the chart only).
    static constexpr int kChartButtonId = 1408;
    static constexpr int kHardwareErrorsId = 1410;

    // `results` are taken once, when the run has stopped (DiagnosticReport::Collect).
    explicit CDiagnosticResultDlg(DiagnosticReport results, QWidget* parent = nullptr);

    const DiagnosticReport& Results() const { return m_results; }
    // The run's samples as CSV (RunCsvRecord), for the enlarged chart to save beside it.
    void SetSamples(std::string csv) { m_samples = std::move(csv); }
    const std::string& Samples() const { return m_samples; }
    CLabel* ValueField(int id) const;

    // The print dialog as Print shows it.
    void PreparePrintDialog(QPrintDialog& dialog) const;
    // Prints the report, dated now, as one job of `printer` and logs that printing is done.
    void PrintReport(CPrinter& printer) const;

public slots:
    void OnPrint();
    void OnChart();

private:
    DiagnosticReport m_results;
    std::string m_samples;
};

}  // namespace stovix
