/*
 * Shows an SVG chart in a resizable window and writes the chart or the run's samples to a file the
 * user picks. The two save slots differ only in title, filter, suffix and content; both go through
 * Save, which asks for a path, and on to SaveAs, which writes the file. SaveAs can also be called
 * with a path directly, without the file dialog. The texts are written just as they were handed to
 * the constructor.
 */
#include "gui/diagnostic/RunChartDlg.h"

#include "core/report/RunChart.h"
#include "gui/kit/FileDialog.h"
#include "gui/kit/MessageBox.h"

#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QVBoxLayout>

namespace stovix {
namespace {

// Where the offered files go: the documents folder, else the home folder.
QString FolderForFiles()
{
    // The location can come back empty or name a folder that has not been created; either way the
    // home folder is used.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

}  // namespace

// The file name uses the first 19 characters of the ISO time, which drops a zone or fraction after
// the seconds; a shorter text is taken as it is. The colons must go because Windows does not allow
// them in file names.
CRunChartDlg::CRunChartDlg(std::string chart, std::string samples, const std::string& startedAtIso, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_chartSvg(std::move(chart)),
      m_samples(std::move(samples)),
      // "Stovix run 2026-03-01 14.05.09": a name every file system takes.
      m_baseName(QStringLiteral("Stovix run ") + QString::fromStdString(startedAtIso.substr(0, 19))
                                                     .replace(QLatin1Char('T'), QLatin1Char(' '))
                                                     .replace(QLatin1Char(':'), QLatin1Char('.'))),
      m_chart(new QSvgWidget(this)),
      m_saveChart(new QPushButton(QStringLiteral("Save chart as &SVG..."), this)),
      m_saveSamples(new QPushButton(QStringLiteral("Save samples as &CSV..."), this))
{
    setWindowTitle(QStringLiteral("Chart of the run"));
    m_chart->load(QByteArray::fromStdString(m_chartSvg));
    // Otherwise the drawing would be stretched to the widget's shape when the window is resized.
    m_chart->renderer()->setAspectRatioMode(Qt::KeepAspectRatio);
    m_chart->setMinimumSize(RunChart::kWidth / 2, RunChart::kHeight / 2);
    // Looks at the member, as the parameter has been moved from by now.
    m_saveSamples->setEnabled(!m_samples.empty());
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_saveChart);
    buttons->addWidget(m_saveSamples);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_chart, 1);
    layout->addLayout(buttons);

    connect(m_saveChart, &QPushButton::clicked, this, &CRunChartDlg::OnSaveChart);
    connect(m_saveSamples, &QPushButton::clicked, this, &CRunChartDlg::OnSaveSamples);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    // Twice the size of the chart in the results, as far as the screen allows.
    QSize size(2 * RunChart::kWidth, 2 * RunChart::kHeight + 48);
    // The 48 pixels above are for the buttons. Width and height are limited separately: an
    // available area of 1920 x 1040 allows at most 1728 x 936. Without a screen the size stays
    // unlimited.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size);
}

void CRunChartDlg::OnSaveChart()
{
    Save(QStringLiteral("Save the chart"), QStringLiteral("SVG pictures (*.svg)"), QStringLiteral("svg"), m_chartSvg);
}

void CRunChartDlg::OnSaveSamples()
{
    Save(QStringLiteral("Save the samples"), QStringLiteral("CSV files (*.csv)"), QStringLiteral("csv"), m_samples);
}

void CRunChartDlg::Save(const QString& title, const QString& filter, const QString& suffix, const std::string& content)
{
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Save;
    request.parent = this;
    request.title = title;
    request.filter = filter;
    request.defaultSuffix = suffix;
    request.proposed = QDir(FolderForFiles()).filePath(m_baseName + QLatin1Char('.') + suffix);
    // An empty path leaves everything unwritten. The result of SaveAs is not needed here, since it
    // reports a failure itself.
    const QString path = ShowFileDialog(request);
    if (!path.isEmpty())
        SaveAs(path, content);
}

bool CRunChartDlg::SaveAs(const QString& path, const std::string& content)
{
    // QSaveFile writes to a temporary file that replaces the target only in commit(), so a failure
    // on the way leaves an existing file as it was. The chain stops at the first step that fails,
    // and a short write counts as a failure.
    QSaveFile file(path);
    const bool saved =
        file.open(QIODevice::WriteOnly) &&
        file.write(content.data(), static_cast<qint64>(content.size())) == static_cast<qint64>(content.size()) &&
        file.commit();
    // Both texts go in with one arg call, so a "%2" inside the path is not taken for a place
    // marker.
    if (!saved)
        ShowMessageBox(this, QStringLiteral("Could not save \"%1\": %2").arg(path, file.errorString()));
    return saved;
}

}  // namespace stovix
