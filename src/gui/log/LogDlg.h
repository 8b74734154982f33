#pragma once

#include <QDialog>

namespace stovix {

class CTraceList;
class EventLog;

// The log window: a tool window holding the event list. Hiding it never clears the log.
class CLogDlg : public QDialog {
    Q_OBJECT
public:
    // The list follows `log`; every event of `log` from now on is appended to `logFile`.
    CLogDlg(EventLog& log, const QString& logFile, QWidget* parent = nullptr);

    CTraceList* List() const { return m_list; }

    // Shows the window in its normal state and brings it to the top.
    void ShowAndRaise();

public slots:
    void reject() override;  // Escape and the close box hide the window

private:
    CTraceList* m_list;
};

}  // namespace stovix
