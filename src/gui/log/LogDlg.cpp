/*
 * Builds the log window and connects its list and buttons to the event log. The constructor lays
 * out the controls at their design size, starts resizing from there, lets the list follow the log
 * and finally restores the saved placement. Closing only hides the window, so the list goes on
 * collecting events. Printing runs from the print dialog through CPrinter to PrintLog. The log is
 * held by reference and the list detaches from it when destroyed, so it must outlive the window.
 */
#include "gui/log/LogDlg.h"

#include "core/log/EventLog.h"
#include "gui/kit/DialogUnits.h"
#include "gui/log/LogNoteDlg.h"
#include "gui/log/LogPrint.h"
#include "gui/log/TraceList.h"
#include "gui/print/Printer.h"
#include "platform/Profile.h"

#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>

#include <memory>
#include <string>

namespace stovix {

CLogDlg::CLogDlg(EventLog& log, const QString& logFile, QWidget* parent)
    : CResizableDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_log(log),
      m_list(new CTraceList(this))
{
    setWindowTitle(QStringLiteral("Log"));
    setFont(DialogUnits::DialogFont());
    const DialogUnits units(font());
    resize(units.ToPixels(207, 112));

    SetControlId(m_list, 1080);
    units.Place(m_list, 5, 21, 197, 86);

    auto* note = new QPushButton(QStringLiteral("&Note"), this);
    SetControlId(note, 1085);
    // QDialog makes its buttons auto-default; turned off on all three so that Enter in the list
    // presses none of them.
    note->setAutoDefault(false);
    units.Place(note, 5, 3, 29, 13);
    connect(note, &QPushButton::clicked, this, &CLogDlg::OnNote);

    auto* print = new QPushButton(QStringLiteral("&Print"), this);
    SetControlId(print, 1098);
    print->setAutoDefault(false);
    units.Place(print, 40, 3, 29, 13);
    connect(print, &QPushButton::clicked, this, &CLogDlg::OnPrint);

    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    SetControlId(close, 1086);
    close->setAutoDefault(false);
    units.Place(close, 152, 3, 50, 14);
    connect(close, &QPushButton::clicked, this, &CLogDlg::hide);

    // Must come after the size and the controls are set: the current size becomes the minimum, and
    // AddAnchor measures the distances as they are now.
    StartResizing();
    // Two different anchors make the list grow with the window; the single one below makes the
    // Close button move with the right edge at a fixed size.
    AddAnchor(m_list, kTopLeft, kBottomRight);
    AddAnchor(close, kTopRight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->geometry();
        SetMaxTrackSize(desktop.size());
        // Maximised, the window is a strip across the top of the primary screen, 100 pixels high.
        SetMaximizedRect(QRect(0, 0, desktop.width(), 100));
        // Until the user places it, the window sits in the top left corner, clear of the main
        // window, which opens in the middle of the screen.
        move(screen->availableGeometry().topLeft() + QPoint(8, 8));
    }

    m_list->Follow(log);
    // The first line tells when the log file cannot be written; the log goes on without it.
    if (const std::string notice = log.OpenLogFile(logFile.toStdString()); !notice.empty())
        log.Text(notice);

    // Comes last because it applies the stored placement at once, replacing the starting position
    // set above and needing the size limits in place.
    EnableSaveRestore(CProfile::DefaultPath(), "Stovix", "WindowPlacement");
}

void CLogDlg::ShowAndRaise()
{
    // Leaves the dialog's own maximised state, which is tracked apart from Qt's window state that
    // showNormal() resets.
    Restore();
    showNormal();
    raise();
    activateWindow();
}

void CLogDlg::reject()
{
    hide();
}

void CLogDlg::OnNote()
{
    CLogNoteDlg dialog(m_log, this);
    // It blocks the log window only; the main window goes on meanwhile.
    dialog.setWindowModality(Qt::WindowModal);
    dialog.exec();
}

void CLogDlg::PreparePrintDialog(QPrintDialog& dialog) const
{
    PrepareLogPrintDialog(dialog, static_cast<int>(m_list->SelectedRows().size()));
}

void CLogDlg::PrintRows(CPrinter& printer, bool selectionOnly) const
{
    PrintLog(printer, *m_list, selectionOnly);
}

void CLogDlg::OnPrint()
{
    QPrinter device(QPrinter::HighResolution);
    PresetLogPdfFile(device);
    QPrintDialog dialog(&device, this);
    dialog.setWindowModality(Qt::WindowModal);
    PreparePrintDialog(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The accepted dialog has stored the user's choices in the device, so the CPrinter is made
    // only now.
    CPrinter printer(device);
    PrintRows(printer, dialog.printRange() == QAbstractPrintDialog::Selection);
}

}  // namespace stovix
