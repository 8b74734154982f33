#pragma once

#include "gui/kit/ResizableDialog.h"

class QPrintDialog;

namespace stovix {

class CPrinter;
class CTraceList;
class EventLog;

// The log window: a resizable tool window holding the event list, with "&Note" to add a note and
// "&Print" to print the log. Hiding it never clears the log. Its placement is kept in the profile
// (section "Stovix", entry "WindowPlacement"), read when it is made and written when it goes.
class CLogDlg : public CResizableDialog {
    Q_OBJECT
public:
    // The list follows `log`; every event of `log` from now on is appended to `logFile`.
    CLogDlg(EventLog& log, const QString& logFile, QWidget* parent = nullptr);

    CTraceList* List() const { return m_list; }

    // Shows the window in its normal state and brings it to the top.
    void ShowAndRaise();

    // The print dialog's choices for the rows selected now.
    void PreparePrintDialog(QPrintDialog& dialog) const;
    // Prints all rows or the selected ones through `printer`.
    void PrintRows(CPrinter& printer, bool selectionOnly) const;

public slots:
    void reject() override;  // Escape and the close box hide the window
    void OnNote();
    void OnPrint();

private:
    EventLog& m_log;
    CTraceList* m_list;
};

}  // namespace stovix
