#pragma once

#include "core/log/EventLog.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <mutex>
#include <vector>

namespace stovix {

// The log list: one row per event (number right-aligned, thread id, a separator line, the text),
// drawn in the event kind's colour, with extended multi-selection. It follows an EventLog: events
// logged on any thread are queued and added here on the window's thread in log order, so a
// worker that logs never waits for the window.
class CTraceList : public QAbstractScrollArea, public EventLogListener {
    Q_OBJECT
public:
    explicit CTraceList(QWidget* parent = nullptr);
    ~CTraceList() override;

    // Follows `log` (every event it already keeps is added first). Detaches on destruction.
    void Follow(EventLog& log);

    int RowCount() const { return static_cast<int>(m_rows.size()); }
    const TraceEvent* Event(int row) const { return m_rows.at(static_cast<std::size_t>(row)); }
    int TopIndex() const;
    int VisibleRowCount() const;
    int RowHeight() const;
    std::vector<int> SelectedRows() const;
    bool IsSelected(int row) const;
    void SetSelected(int row, bool selected);
    int CurrentRow() const { return m_current; }
    int WidestRow() const { return m_widest; }

    // The colours a row is drawn in now (depends on selection and focus).
    struct RowLook {
        QColor background;
        QColor text;
    };
    RowLook LookOf(int row) const;

    // Adds whatever other threads have queued; called on the window's thread.
    void FlushPending();

signals:
    // The rows changed (a row was added).
    void contentsChanged();

protected:
    void EventAdded(const TraceEvent& event, int index) override;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void AddRow(const TraceEvent* event);
    void UpdateScrollBars();
    void MeasureColumns();
    int RowAt(int y) const;
    void MoveCurrent(int row, Qt::KeyboardModifiers modifiers);
    void SelectRange(int from, int to, bool keepOthers);
    void EnsureVisible(int row);

    EventLog* m_log = nullptr;
    std::vector<const TraceEvent*> m_rows;
    std::vector<char> m_selected;
    int m_current = -1;
    int m_anchor = -1;
    int m_numberWidth = 0;  // 0 until the first row is drawn
    int m_threadWidth = 0;
    int m_widest = 0;       // only grows

    std::mutex m_pendingMutex;
    std::vector<const TraceEvent*> m_pending;
    bool m_flushPosted = false;
};

}  // namespace stovix
