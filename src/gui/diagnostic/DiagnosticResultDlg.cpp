/*
 * Shows the texts of a run in a dialog of fixed size, whose height depends on which optional
 * results are present. The constructor first works out the heights of the clock and temperature
 * group, the hardware group and the chart, each 0 when it has nothing to show, and then places
 * what lies below by adding them up. The report is kept as a member, because printing and the
 * enlarged chart read it again later. The samples come separately through SetSamples, which has to
 * be called before the user opens the chart, as OnChart passes on whatever is there.
 */
#include "gui/diagnostic/DiagnosticResultDlg.h"

#include "core/log/EventLog.h"
#include "core/report/RunChart.h"
#include "core/settings/Version.h"
#include "core/strings/StringIds.h"
#include "gui/app/ProgramIcon.h"
#include "gui/diagnostic/ModuleRows.h"
#include "gui/diagnostic/RunChartDlg.h"
#include "gui/kit/DialogUnits.h"
#include "gui/kit/Label.h"
#include "gui/print/Printer.h"
#include "gui/print/ReportPrint.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSvgWidget>
#include <vector>

namespace stovix {
namespace {

// In the order of kSummaryIds and of the `summary` array in the constructor: one row number
// indexes all three.
constexpr const char* kSummaryCaptions[6] = {
    "CPU  ..........................", "Speed  .......................",  "Memory  .....................",
    "Started at ...................",  "Ran for .......................", "CPU Performance  .....",
};

// In the order of kThermalIds and of the `thermal` array in the constructor, so a new row has to
// go into all three at the same place.
constexpr const char* kThermalCaptions[5] = {
    "Clock at start  .............", "Clock minimum  ............", "Clock at end  ...............",
    "Clock source  ...............", "Temperature max  .......",
};

// Dialog units the chart takes when it is as wide as the group above it, in its own proportions.
int ChartRows(const DialogUnits& units)
{
    // The pixel width times kHeight / kWidth gives the pixel height, and a vertical unit is BaseY
    // / 8 pixels. A 400-pixel width with a chart twice as wide as high and a BaseY of 16 gives 200
    // pixels, or 100 units. The products are made in 64 bits so that they cannot overflow an int.
    const long long height = static_cast<long long>(units.ToPixelsX(200)) * RunChart::kHeight * 8;
    const long long per = static_cast<long long>(RunChart::kWidth) * units.BaseY();
    // Rounds up, so the chart never gets a fraction of a unit too little: 1001 / 10 becomes 101.
    return static_cast<int>((height + per - 1) / per);
}

}  // namespace

CDiagnosticResultDlg::CDiagnosticResultDlg(DiagnosticReport results, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_results(std::move(results))
{
    setWindowTitle(QStringLiteral("Diagnostic Results..."));
    setFont(DialogUnits::DialogFont());
    const DialogUnits units(font());

    // The effective clock and temperature go in a second group under the first, and the icon and
    // buttons move down by its height.
    const std::string* thermal[5] = {&m_results.clockAtStart, &m_results.clockMinimum, &m_results.clockAtEnd,
                                     &m_results.clockSource, &m_results.highestTemperature};
    // Holds the row numbers of the values that are present, so the rows close up on screen while
    // each keeps its own caption and id.
    std::vector<int> thermalRows;
    for (int row = 0; row < 5; ++row)
        if (!thermal[row]->empty())
            thermalRows.push_back(row);
    // Two rows make 38 units: a group 36 high, from 208 to 244, with rows at 220 and 230, and a
    // gap of 2 below it.
    const int extra = thermalRows.empty() ? 0 : 18 + 10 * static_cast<int>(thermalRows.size());
    // The hardware errors the kernel reported: a group of one row under the others, when the run
    // watched them.
    const int hardware = m_results.hardwareErrors.empty() ? 0 : 28;
    const int chart = m_results.chart.empty() ? 0 : ChartRows(units) + 3;
    // 235 is the height without any optional part. With two thermal rows, the hardware group and
    // no chart it becomes 235 + 38 + 28 = 301.
    setFixedSize(units.ToPixels(208, 235 + extra + hardware + chart));

    auto* group = new QGroupBox(QString::fromLatin1(version::kEditionTitle), this);
    units.Place(group, 4, 3, 200, 203);

    auto addRow = [&](int y, const char* caption, int id, const std::string& value, bool grey, int width = 115) {
        auto* label = new QLabel(QString::fromLatin1(caption), this);
        units.Place(label, 11, y + 1, 71, 8);
        auto* field = new CLabel(QStringLiteral("N/A"), this);
        SetControlId(field, id);
        units.Place(field, 84, y, width, 10);
        field->SetValueLook();
        field->setText(QString::fromStdString(value));  // elided with a tooltip when too wide
        label->setEnabled(!grey);
        field->setEnabled(!grey);
    };

    const std::string* summary[6] = {&m_results.cpu,       &m_results.speed,  &m_results.memory,
                                     &m_results.startedAt, &m_results.ranFor, &m_results.performance};
    constexpr int kPerformanceRow = 5;
    for (int row = 0; row < 6; ++row) {
        // With an invariant counter the performance field makes room for the mark beside it.
        const int width = row == kPerformanceRow && m_results.invariantTsc ? 55 : 115;
        // The six rows run from 16 to 76 and end just above the line at 77.
        addRow(16 + 10 * row, kSummaryCaptions[row], kSummaryIds[row], *summary[row], false, width);
    }
    if (m_results.invariantTsc) {
        auto* mark = new QLabel(QString::fromLatin1(DiagnosticReport::kInvariantTsc) + QStringLiteral(" (?)"), this);
        SetControlId(mark, kInvariantTscId);
        mark->setToolTip(QString::fromLatin1(DiagnosticReport::kInvariantTscExplained));
        mark->setWhatsThis(mark->toolTip());
        // The shortened field ends at 84 + 55 = 139; the mark takes 143 to 199, where a full-width
        // field would end.
        units.Place(mark, 143, 16 + 10 * kPerformanceRow + 1, 56, 8);
    }

    auto* line = new QFrame(this);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    units.Place(line, 11, 77, 188, 2);

    // The slot number decides the line, so slot 11 is at 82 + 110 = 192 and ends at 202, inside
    // the group's bottom edge at 206.
    for (const ModuleSlot& slot : kModuleSlots) {
        // Grey: a slot without a test in this edition.
        addRow(82 + 10 * slot.slot, kModuleRows[static_cast<std::size_t>(slot.slot)].resultCaption, slot.resultRowId,
               m_results.Verdict(slot), !slot.hasTest);
    }

    if (!thermalRows.empty()) {
        // The title names only what was measured. At least one row is present here, so without a
        // clock text it must be the temperature.
        const bool temperature = !m_results.highestTemperature.empty();
        auto* clockGroup = new QGroupBox(!m_results.HasClock() ? QStringLiteral("Temperature")
                                         : temperature         ? QStringLiteral("Effective clock and temperature")
                                                               : QStringLiteral("Effective clock"),
                                         this);
        units.Place(clockGroup, 4, 208, 200, extra - 2);
        int y = 220;
        for (int row : thermalRows) {
            addRow(y, kThermalCaptions[row], kThermalIds[row], *thermal[row], false);
            y += 10;
        }
    }

    if (hardware > 0) {
        auto* hardwareGroup = new QGroupBox(QStringLiteral("Hardware errors"), this);
        // With no thermal rows `extra` is 0 and this group moves up into their place.
        units.Place(hardwareGroup, 4, 208 + extra, 200, hardware - 2);
        addRow(208 + extra + 12, "Kernel reports  ........", kHardwareErrorsId, m_results.hardwareErrors, false);
    }

    const int below = extra + hardware;
    if (chart > 0) {
        auto* picture = new QSvgWidget(this);
        SetControlId(picture, kChartId);
        picture->load(QByteArray::fromStdString(m_results.chart));
        // `chart` includes the 3 units of gap to the icon and buttons, which are taken off again
        // here.
        units.Place(picture, 4, 208 + below, 200, chart - 3);
    }

    auto* icon = new QLabel(this);
    icon->setPixmap(ProgramIcon().pixmap(32, 32));
    units.Place(icon, 7, 211 + below + chart, 21, 20);

    if (chart > 0) {
        auto* enlarge = new QPushButton(QStringLiteral("C&hart..."), this);
        SetControlId(enlarge, kChartButtonId);
        // Push buttons in a QDialog are auto-default, so Enter would press whichever has the
        // focus. With that off here and for Print, Enter goes to OK, unless OK itself is not the
        // default.
        enlarge->setAutoDefault(false);
        units.Place(enlarge, 43, 214 + below + chart, 50, 14);
        connect(enlarge, &QPushButton::clicked, this, &CDiagnosticResultDlg::OnChart);
    }

    auto* print = new QPushButton(QStringLiteral("&Print"), this);
    SetControlId(print, kPrintId);
    print->setAutoDefault(false);
    units.Place(print, 97, 214 + below + chart, 50, 14);
    connect(print, &QPushButton::clicked, this, &CDiagnosticResultDlg::OnPrint);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, 1);
    ok->setDefault(true);
    units.Place(ok, 151, 214 + below + chart, 50, 14);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

// Null for an id that has no CLabel in this dialog: the invariant-counter mark is a plain QLabel,
// and the optional rows exist only when their texts are not empty.
CLabel* CDiagnosticResultDlg::ValueField(int id) const
{
    return qobject_cast<CLabel*>(FindControl(this, id));
}

void CDiagnosticResultDlg::PreparePrintDialog(QPrintDialog& dialog) const
{
    PrepareReportPrintDialog(dialog);
}

void CDiagnosticResultDlg::PrintReport(CPrinter& printer) const
{
    // The qualifier is needed because the member of the same name hides the free function. The
    // date is read at this moment, so each printing carries its own.
    stovix::PrintReport(printer, m_results.ToReport(FormatPrintDate(OleDateTime::Now())));
    LogComment(ids::kPrintingDone);
}

void CDiagnosticResultDlg::OnChart()
{
    CRunChartDlg enlarged(m_results.chart, m_samples, m_results.startedAtIso, this);
    enlarged.exec();
}

void CDiagnosticResultDlg::OnPrint()
{
    LogComment(ids::kSendingToPrinter);  // also when the user then cancels
    // Declared before the dialog and the CPrinter, which both work on it, so it is destroyed after
    // them.
    QPrinter device(QPrinter::HighResolution);
    // The file name is set on the device before the dialog is built, so that the dialog can offer
    // it.
    PresetPdfFile(device, QStringLiteral("Stovix Diagnostic Results.pdf"));
    QPrintDialog dialog(&device, this);
    PreparePrintDialog(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    CPrinter printer(device);
    PrintReport(printer);
}

}  // namespace stovix
