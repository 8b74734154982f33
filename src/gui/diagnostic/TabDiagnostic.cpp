/*
 * Builds the Diagnostic page and serves as both the view and the progress receiver of a diagnostic
 * run. The Run button goes to the controller, and the page's setters put texts, bar positions and
 * graph values on screen. Progress takes another path: StepIt and SetPos change only the atomic
 * m_barPos and queue ApplyProgress, which moves the bars on the page's own thread. ShowResults
 * keeps a report and its samples for the Results button, and RunStateChanged drops them when a run
 * starts. The threads must have ended before the page is destroyed.
 */
#include "gui/diagnostic/TabDiagnostic.h"

#include "core/cpu/ProcessorInfo.h"
#include "core/diagnostic/DiagnosticController.h"
#include "core/diagnostic/MachineDiagnostic.h"
#include "core/diagnostic/RunState.h"
#include "core/diagnostic/StepBarPosition.h"
#include "core/report/DiagnosticReport.h"
#include "core/settings/AppSettings.h"
#include "gui/app/Message.h"
#include "gui/diagnostic/DiagnosticResultDlg.h"
#include "gui/diagnostic/ModuleRows.h"
#include "gui/kit/DialogUnits.h"
#include "gui/kit/HistogramCtrl.h"
#include "gui/kit/Label.h"
#include "gui/kit/MessageBox.h"

#include <QEventLoop>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace stovix {
namespace {

// The graph's frame: the graph itself lies inside its sunken edge.
constexpr int kGraphEdge = 2;
constexpr int kClockLine = 1;  // the graph's second line: the effective clock

}  // namespace

CTabDiagnostic::CTabDiagnostic(const AppContext& context, QWidget* parent) : QWidget(parent), m_context(context)
{
    setFont(DialogUnits::DialogFont());
    const DialogUnits units(font());
    resize(units.ToPixels(304, 214));

    auto group = [&](const char* title, int x, int y, int w, int h) {
        auto* box = new QGroupBox(QString::fromLatin1(title), this);
        units.Place(box, x, y, w, h);
        box->lower();
    };
    auto text = [&](const char* caption, int x, int y, int w, int h) {
        auto* label = new QLabel(QString::fromLatin1(caption), this);
        units.Place(label, x, y, w, h);
        return label;
    };

    group("Modules", 0, 0, 219, 125);
    group("Diagnostic", 222, 0, 81, 125);
    group("CPU(s) performance", 0, 124, 303, 90);

    // Lines are 9 units apart, so slot 11 is at 110 and ends at 118, inside the 125-unit group.
    // Labels and bars are stored by slot number, which the setters below use as the index.
    for (const ModuleSlot& row : kModuleSlots) {
        QLabel* label = text(kModuleRows[static_cast<std::size_t>(row.slot)].pageCaption, 7, 11 + 9 * row.slot, 60, 8);
        SetControlId(label, row.labelId);
        m_labels[row.slot] = label;

        auto* bar = new QProgressBar(this);
        SetControlId(bar, row.progressId);
        bar->setTextVisible(false);
        bar->setRange(0, 100);
        bar->setValue(0);
        units.Place(bar, 70, 12 + 9 * row.slot, 143, 6);
        m_bars[row.slot] = bar;
        // A module without a test has a grey label and no bar; the others follow their Enabled
        // setting (RefreshRows).
        if (!row.hasTest) {
            label->setEnabled(false);
            bar->hide();
        }
    }

    text("Elapsed time:", 241, 38, 43, 8);
    text("Test started at:", 237, 65, 48, 8);
    text("Test will finish at:", 237, 92, 54, 8);
    // m_times takes this order, and SetTimeText indexes it with the number of a TimeLabel, so the
    // two orders have to agree.
    const int timeIds[] = {kElapsedId, kStartId, kFinishId};
    const int timeY[] = {46, 73, 100};
    for (int i = 0; i < 3; ++i) {
        auto* field = new CLabel(QStringLiteral("N/A"), this);
        SetControlId(field, timeIds[i]);
        units.Place(field, 237, timeY[i], 51, 11);
        m_times[i] = field;
    }

    m_runStop = new QPushButton(QStringLiteral("&Run"), this);
    SetControlId(m_runStop, kRunStopId);
    units.Place(m_runStop, 234, 15, 56, 18);
    connect(m_runStop, &QPushButton::clicked, this, &CTabDiagnostic::OnRunStop);

    m_results = new QPushButton(QStringLiteral("R&esults..."), this);
    SetControlId(m_results, kResultsId);
    units.Place(m_results, 234, 112, 56, 11);
    m_results->setEnabled(false);
    m_results->setToolTip(QStringLiteral("The results of the last run, until the next one starts"));
    connect(m_results, &QPushButton::clicked, this, &CTabDiagnostic::OnResults);

    text("100% ->", 7, 136, 26, 8);
    text("50%   ->", 7, 169, 26, 8);
    text("0%     ->", 7, 202, 26, 8);

    // Page start. The graph takes the place (and the id) of frame 1055, inside a sunken edge.
    const QRect frame = units.ToPixels(33, 139, 264, 69);
    auto* edge = new QFrame(this);
    edge->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    edge->setLineWidth(kGraphEdge);
    edge->setGeometry(frame);
    // The graph is a sibling of the frame, not its child, so it is inset by the edge on each side:
    // a frame 400 pixels wide leaves it 396.
    m_graph = new CHistogramCtrl(frame.adjusted(kGraphEdge, kGraphEdge, -kGraphEdge, -kGraphEdge), this, kGraphId);
    m_graph->m_minValue = 0;
    m_graph->m_maxValue = 100;
    m_graph->SetLinePen(1, QColor(0, 255, 0));
    m_graph->SetLinePen(1, QColor(255, 176, 0), kClockLine);
    m_graph->setToolTip(
        QStringLiteral("Green: CPU Performance (time-stamp counter)\n"
                       "Amber: effective clock, in percent of its value at the start of the run"));
    m_graph->SetPeriod(0);
    m_graph->show();

    m_runStop->setText(QStringLiteral("&Run"));
    for (CLabel* field : m_times) {
        field->SetValueLook();
        field->setText(QStringLiteral("N/A"));
    }
    // Replaces the 0 to 100 set above. QProgressBar ignores a value outside its range, so
    // positions for these slots have to lie between kBarMin and kBarMax.
    for (int slot : kTestedSlots)
        m_bars[slot]->setRange(kBarMin, kBarMax);

    m_wait = new CMessage(this);

    // Made after the widgets, because it is given this page to call back. It also gets pointers to
    // the context's settings, state and log, which must live as long as it uses them.
    m_diagnostic = std::make_unique<MachineDiagnostic>(
        DiagnosticFrontEnd{.settings = &m_context.settings,
                           .state = &m_context.run,
                           .log = &m_context.log,
                           .view = this,
                           .progress = this,
                           .scheduler = &m_scheduler,
                           .onSample = [this](const RunSample& sample) {
                               m_samples.Add(sample, m_context.run.StartTime, m_context.run.RunId);
                           }});

    // The signal only tells of later changes, so the first state is applied by hand.
    connect(&m_context.events, &AppEvents::SettingsChanged, this, &CTabDiagnostic::RefreshRows);
    RefreshRows();
}

CTabDiagnostic::~CTabDiagnostic()
{
    // The threads post to this page: they end before it goes.
    Controller().Shutdown();
    Controller().JoinThreads();
}

// Ends the threads as the destructor does, but runs an event loop while waiting, so that the
// windows stay alive and calls queued to this thread are still delivered. The destructor later
// goes through Shutdown and JoinThreads once more.
void CTabDiagnostic::EndForClose()
{
    Controller().Shutdown();
    if (!Controller().ThreadsEnded()) {
        QEventLoop loop;
        // The quit is queued because the callback may come before exec() has started, when a
        // direct quit() would be lost and the loop would never end. Queued, it waits until the
        // loop runs.
        Controller().WhenThreadsEnded(
            [&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
        loop.exec();
    }
    Controller().JoinThreads();
}

DiagnosticController& CTabDiagnostic::Controller()
{
    return m_diagnostic->Controller();
}

void CTabDiagnostic::OnRunStop()
{
    Controller().OnRunStop();
}

void CTabDiagnostic::RefreshRows()
{
    const AppSettings& settings = m_context.settings;
    for (int slot : kTestedSlots) {
        const bool enabled = settings.Modules[slot].Enabled != 0;
        // isVisible() would be false for every bar while the page itself is hidden, for example
        // behind another tab; isVisibleTo(this) tells the bar's own state.
        if (m_bars[slot]->isVisibleTo(this) != enabled)
            m_bars[slot]->setVisible(enabled);
        if (m_labels[slot]->isEnabled() != enabled)
            m_labels[slot]->setEnabled(enabled);
    }
}

void CTabDiagnostic::SetRunButtonText(const std::string& text)
{
    // "&Run" and "&Stop": Alt+R and Alt+S press it.
    m_runStop->setText(QLatin1Char('&') + QString::fromStdString(text));
}

// Stores the position as well as showing it, so the next StepIt counts from here and an
// ApplyProgress still in the queue does not bring back an older value.
void CTabDiagnostic::SetBarPos(int slot, int pos)
{
    m_barPos[slot] = pos;
    m_bars[slot]->setValue(pos);
}

void CTabDiagnostic::SetTimeText(DiagnosticView::TimeLabel label, const std::string& text)
{
    m_times[static_cast<int>(label)]->setText(QString::fromStdString(text));
}

void CTabDiagnostic::StartWaitMessage(const std::string& text)
{
    m_wait->Start(QString::fromStdString(text));
}

void CTabDiagnostic::EndWaitMessage()
{
    m_wait->End();
}

void CTabDiagnostic::SetGraphPeriod(int milliseconds)
{
    m_graph->SetPeriod(milliseconds);
}

void CTabDiagnostic::AddGraphValue(std::uint32_t percent)
{
    m_graph->AddValue(percent);
}

void CTabDiagnostic::AddClockGraphValue(std::uint32_t percent)
{
    m_graph->AddValue(percent, kClockLine);
}

void CTabDiagnostic::ShowMessage(const std::string& text)
{
    // The whole window is the parent, not just this page, so the box belongs to the window the
    // user sees.
    ShowMessageBox(window(), QString::fromStdString(text));
}

void CTabDiagnostic::ShowResults()
{
    // Kept as shown, so the Results button shows the same until the next run.
    m_lastResults =
        std::make_unique<DiagnosticReport>(DiagnosticReport::Collect(m_context.settings, m_context.run, m_context.cpu));
    // Turned into text now, since m_samples is cleared when the next run starts.
    m_lastSamples = m_samples.Text(m_context.run.Series, m_context.run.StartTime, m_context.run.RunId);
    ShowResultsDialog();
}

void CTabDiagnostic::OnResults()
{
    if (m_lastResults && !m_context.run.Running)
        ShowResultsDialog();
}

// Needs m_lastResults to be set: ShowResults fills it first and OnResults checks it.
void CTabDiagnostic::ShowResultsDialog()
{
    // If the run still counts as running here, the button stays grey until RunStateChanged enables
    // it for the report kept.
    m_results->setEnabled(!m_context.run.Running);
    // The dialog gets copies of the report and samples, so it does not depend on the members,
    // which RunStateChanged may reset while exec() is handling events.
    CDiagnosticResultDlg dialog(*m_lastResults, window());
    dialog.SetSamples(m_lastSamples);
    dialog.exec();
}

void CTabDiagnostic::RunStateChanged()
{
    if (m_context.run.Running) {
        // A new run: the last one's results and samples are gone.
        m_samples.Clear();
        m_lastResults.reset();
        m_lastSamples.clear();
        m_results->setEnabled(false);
    } else {
        m_results->setEnabled(m_lastResults != nullptr);
    }
    // Sent last, when the page's own button and kept results already match the new state.
    emit m_context.events.RunStateChanged();
}

void CTabDiagnostic::StepIt(int slot)
{
    // The loop loses no step when the position changes in between. If this thread read 40 and
    // another stored 45 first, the exchange fails, puts 45 into `pos`, and the next step is worked
    // out from 45.
    int pos = m_barPos[slot].load();
    while (!m_barPos[slot].compare_exchange_weak(pos, StepBarPosition(pos))) {
    }
    QueueProgress();
}

void CTabDiagnostic::SetPos(int slot, int pos)
{
    m_barPos[slot] = pos;
    QueueProgress();
}

// Can be called from any thread. exchange() returns the old flag, so only the caller that finds it
// false posts a call; a hundred steps before the page gets round to it cost one update.
void CTabDiagnostic::QueueProgress()
{
    // One update on its way at a time; it shows whatever the threads have done until it runs.
    if (!m_progressQueued.exchange(true))
        QMetaObject::invokeMethod(this, &CTabDiagnostic::ApplyProgress, Qt::QueuedConnection);
}

void CTabDiagnostic::ApplyProgress()
{
    // Cleared before the positions are read. A thread that stores a position after its slot was
    // read then finds the flag false and queues another update; cleared at the end, that last
    // position could stay off the screen.
    m_progressQueued = false;
    for (int slot = 0; slot < kModuleSlotCount; ++slot) {
        const int pos = m_barPos[slot].load();
        if (m_bars[slot]->value() != pos)
            m_bars[slot]->setValue(pos);
    }
}

}  // namespace stovix
