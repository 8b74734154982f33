#pragma once

#include <QDialog>
#include <string>

class QPushButton;
class QSvgWidget;

namespace stovix {

// The chart of a run's results enlarged in a window of its own, which can be made as large as
// the screen; the chart keeps its proportions. "Save chart as &SVG..." writes the chart and "Save
// samples as &CSV..." the run's samples: the files `stovix-cli diagnose --chart/--csv` writes.
class CRunChartDlg : public QDialog {
    Q_OBJECT
public:
    // `chart`: the SVG document the results show; `samples`: the run's CSV (empty: none to save).
    // `startedAtIso` names the files offered.
    CRunChartDlg(std::string chart, std::string samples, const std::string& startedAtIso, QWidget* parent = nullptr);

    QSvgWidget* Chart() const { return m_chart; }
    QPushButton* SaveChartButton() const { return m_saveChart; }
    QPushButton* SaveSamplesButton() const { return m_saveSamples; }

    // Writes `content` to `path` whole, or says in a box why it could not. True when written.
    bool SaveAs(const QString& path, const std::string& content);

public slots:
    void OnSaveChart();
    void OnSaveSamples();

private:
    void Save(const QString& title, const QString& filter, const QString& suffix, const std::string& content);

    std::string m_chartSvg;
    std::string m_samples;
    QString m_baseName;
    QSvgWidget* m_chart;
    QPushButton* m_saveChart;
    QPushButton* m_saveSamples;
};

}  // namespace stovix
