/*
 * Shows one field per benchmark kernel and runs the benchmarks on a worker thread. OnBenchmark()
 * claims the run with BeginBenchmark(), creates m_runner and starts m_worker; the observer's
 * callbacks post their results to the GUI thread, and OnRunFinished() joins the thread and
 * releases the claim. m_runner is set from the start of a run until its cleanup, so it also marks
 * a run of this page. A printed report is built from the texts standing in the fields.
 */
#include "gui/benchmark/TabBenchmark.h"

#include "core/benchmark/BenchmarkActivity.h"
#include "core/cpu/ProcessorInfo.h"
#include "core/diagnostic/RunState.h"
#include "core/report/BenchmarkTexts.h"
#include "core/settings/AppSettings.h"
#include "gui/kit/DialogUnits.h"
#include "gui/kit/Label.h"
#include "gui/print/Printer.h"
#include "gui/print/ReportPrint.h"

#include <QGroupBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <system_error>

namespace stovix {
namespace {

const char* const kRelativeNote = "Note: All results are relative. They may vary in other benchmarking programs";

// The six groups of the template, two columns of three; titles and units come from BenchSetTexts.
struct GroupLayout {
    BenchSet set;
    int x;
    int y;
};

// The columns start at 3 and 153; with a width of 147 the left one ends at 150. A kernel gets its
// field only through the group of its set, and the constructor uses every entry of m_fields, so
// each set used in kBenchKernels needs a row here.
constexpr GroupLayout kGroups[] = {
    {BenchSet::Integer, 3, 2}, {BenchSet::FloatingPoint, 3, 62}, {BenchSet::Mmx, 3, 122},
    {BenchSet::Sse, 153, 2},   {BenchSet::ThreeDNow, 153, 62},   {BenchSet::Memory, 153, 122},
};

constexpr int kGroupWidth = 147;
constexpr int kFirstRow = 11;
constexpr int kRowStep = 11;

}  // namespace

CTabBenchmark::CTabBenchmark(const AppContext& context, QWidget* parent) : QWidget(parent), m_context(context)
{
    setFont(DialogUnits::DialogFont());
    CreateControls();

    // Every field in the shared value look, "N/A" until its benchmark has run once.
    for (CLabel* field : m_fields) {
        field->SetValueLook();
        field->setText(QStringLiteral("N/A"));
    }

    // Connected after CreateControls(), since the slot uses both buttons. The direct call sets the
    // first state, as a run may already be going when the page is made.
    connect(&m_context.events, &AppEvents::RunStateChanged, this, &CTabBenchmark::UpdateButtons);
    UpdateButtons();
}

CTabBenchmark::~CTabBenchmark()
{
    // A joinable worker means OnRunFinished() has not run yet, so its cleanup is done here. The
    // join must come before the members go, because the thread uses m_runner and this page.
    // Updates still queued are discarded with the object.
    if (m_worker.joinable()) {
        m_runner->RequestStop();
        m_worker.join();
        EndBenchmark();
        emit m_context.events.RunStateChanged();
    }
}

void CTabBenchmark::CreateControls()
{
    const DialogUnits units(font());

    for (const GroupLayout& group : kGroups) {
        int rows = 0;
        for (const BenchKernel& kernel : kBenchKernels) {
            if (kernel.set != group.set)
                continue;
            // The second kernel of a group at y = 62 lands at 62 + 11 + 1 * 11 = 84. Only kernels
            // of this set count as rows, so kBenchKernels need not be sorted by set.
            const int y = group.y + kFirstRow + rows * kRowStep;
            auto* caption = new QLabel(QString::fromLatin1(TextsOf(kernel).caption), this);
            units.Place(caption, group.x + 5, y + 1, 54, 8);
            auto* field = new CLabel(QString(), this);
            SetControlId(field, kernel.controlId);
            units.Place(field, group.x + 60, y, 32, 10);
            auto* unit = new QLabel(QString::fromLatin1(TextsOf(group.set).unit), this);
            units.Place(unit, group.x + 94, y + 1, 51, 8);
            m_fields[IndexOf(kernel)] = field;
            ++rows;
        }
        auto* box = new QGroupBox(QString::fromLatin1(TextsOf(group.set).title), this);
        // Made after the rows because its height depends on their number: four rows give 11 + 44 +
        // 3 = 58, which fits the 60 units between groups.
        units.Place(box, group.x, group.y, kGroupWidth, kFirstRow + rows * kRowStep + 3);
        box->lower();  // behind its fields, as a template's group box is
    }

    m_noteIcon = new QLabel(this);
    units.Place(m_noteIcon, 6, 184, 20, 20);
    m_note = new QLabel(this);
    m_note->setWordWrap(true);
    units.Place(m_note, 30, 184, 160, 20);
    // Needs both labels above. Empty conditions have no busy note, so the page opens with the note
    // about relative results.
    ShowConditions({});

    m_print = new QPushButton(QStringLiteral("&Print"), this);
    SetControlId(m_print, kPrintId);
    units.Place(m_print, 196, 188, 50, 14);
    connect(m_print, &QPushButton::clicked, this, &CTabBenchmark::OnPrint);

    m_benchmark = new QPushButton(QStringLiteral("&Benchmark"), this);
    SetControlId(m_benchmark, kBenchmarkId);
    units.Place(m_benchmark, 250, 188, 50, 14);
    connect(m_benchmark, &QPushButton::clicked, this, &CTabBenchmark::OnBenchmark);
}

CLabel* CTabBenchmark::Field(const BenchKernel& kernel) const
{
    return m_fields[IndexOf(kernel)];
}

QString CTabBenchmark::NoteText() const
{
    return m_note->text();
}

void CTabBenchmark::ShowConditions(const BenchmarkConditions& conditions)
{
    if (conditions.busyNote.empty())
        ShowNote(QStyle::SP_MessageBoxInformation, QString::fromLatin1(kRelativeNote));
    else
        ShowNote(QStyle::SP_MessageBoxWarning, QString::fromStdString(conditions.busyNote));
}

void CTabBenchmark::ShowPass(int pass, int passes)
{
    ShowNote(QStyle::SP_MessageBoxInformation, QString::fromStdString(BenchmarkPassLine(pass, passes)));
}

void CTabBenchmark::ShowNote(QStyle::StandardPixmap icon, const QString& text)
{
    const int iconSize = DialogUnits(font()).ToPixelsY(16);
    m_noteIcon->setPixmap(style()->standardIcon(icon).pixmap(iconSize, iconSize));
    m_note->setText(text);
}

void CTabBenchmark::UpdateButtons()
{
    // Reads both states afresh, so whoever changes one must emit RunStateChanged afterwards.
    // Disabling Print too keeps the "..." of a kernel under way out of a printout.
    const bool idle = !m_context.run.Running.load() && !BenchmarkRunning();
    m_benchmark->setEnabled(idle);
    m_print->setEnabled(idle);
}

void CTabBenchmark::OnBenchmark()
{
    // BeginBenchmark() stands last so that it is called only when the other checks have passed; a
    // claim taken and then abandoned would have no matching EndBenchmark().
    if (m_runner || m_context.run.Running.load() || !BeginBenchmark())
        return;
    const BenchmarkChoice choice = ChooseBenchmarks(m_context.settings, m_context.cpu);
    m_runner = std::make_unique<BenchmarkRunner>(m_system);
    emit m_context.events.RunStateChanged();

    // The figures cross over as queued updates; the benchmark thread never waits for this one.
    BenchmarkObserver observer;
    // The conditions are captured by value, because the reference may no longer be valid when the
    // GUI thread runs the update. They are kept for the report and for the note shown after the
    // run.
    observer.conditions = [this](const BenchmarkConditions& conditions) {
        QMetaObject::invokeMethod(
            this,
            [this, conditions] {
                m_conditions = conditions;
                ShowConditions(conditions);
            },
            Qt::QueuedConnection);
    };
    observer.kernelStarting = [this](const BenchKernel& kernel) {
        ShowInField(IndexOf(kernel), QStringLiteral("..."));
    };
    observer.passStarting = [this](int pass, int passes) {
        QMetaObject::invokeMethod(
            this, [this, pass, passes] { ShowPass(pass, passes); }, Qt::QueuedConnection);
    };
    observer.repeated = [this](const BenchKernel& kernel, const RepeatedFigure& measured) {
        ShowTip(IndexOf(kernel), QString::fromStdString(DescribeRepeats(measured)));
    };
    observer.figure = [this](const BenchKernel& kernel, std::int32_t figure) {
        ShowInField(IndexOf(kernel), QString::asprintf("%d", figure));
    };
    try {
        // The choice and the observer are copied into the thread, since OnBenchmark() returns
        // while it is still running.
        m_worker = std::thread([this, choice, observer] {
            m_runner->Run(choice, observer);
            // Posted after Run() has returned, so it is handled after the updates the thread
            // queued before it.
            QMetaObject::invokeMethod(this, &CTabBenchmark::OnRunFinished, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        // No thread to run it on: nothing ran, nothing to restore.
        m_runner.reset();
        // Gives back the claim from BeginBenchmark(); the signal then lets UpdateButtons() enable
        // the buttons again.
        EndBenchmark();
        emit m_context.events.RunStateChanged();
    }
}

void CTabBenchmark::ShowInField(std::size_t index, const QString& text)
{
    // From the benchmark thread; dropped if the page is gone by the time it would arrive.
    QMetaObject::invokeMethod(
        this, [this, index, text] { m_fields[index]->setText(text); }, Qt::QueuedConnection);
}

void CTabBenchmark::ShowTip(std::size_t index, const QString& tip)
{
    QMetaObject::invokeMethod(
        this, [this, index, tip] { m_fields[index]->setToolTip(tip); }, Qt::QueuedConnection);
}

void CTabBenchmark::OnRunFinished()
{
    if (m_worker.joinable())
        m_worker.join();
    // Only after the join, as the thread calls Run() on this object.
    m_runner.reset();
    ShowConditions(m_conditions.value_or(BenchmarkConditions{}));  // in place of the pass under way
    // Must precede the signal: UpdateButtons() asks BenchmarkRunning() and would otherwise leave
    // the buttons disabled.
    EndBenchmark();
    emit m_context.events.RunStateChanged();
    emit BenchmarkFinished();
}

Report CTabBenchmark::BuildReport(std::time_t when) const
{
    // Filled in IndexOf() order, like m_fields. A kernel that has never run contributes "N/A", and
    // the conditions are null until a run has reported some.
    BenchmarkFieldTexts texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = m_fields[i]->text().toStdString();
    return BuildBenchmarkReport(texts, BenchmarkDateLine(when), m_conditions ? &*m_conditions : nullptr);
}

void CTabBenchmark::PrintReport(CPrinter& printer) const
{
    // The qualifier is needed because this member hides the free function of the same name. The
    // report carries the time of printing, not of the measurement.
    stovix::PrintReport(printer, BuildReport(std::time(nullptr)));
}

void CTabBenchmark::OnPrint()
{
    QPrinter device(QPrinter::HighResolution);
    // Set before the dialog is constructed on the same device, so the dialog starts with this file
    // name.
    PresetPdfFile(device, QStringLiteral("Stovix Benchmark.pdf"));
    QPrintDialog dialog(&device, this);
    PrepareReportPrintDialog(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    CPrinter printer(device);
    PrintReport(printer);
}

}  // namespace stovix
