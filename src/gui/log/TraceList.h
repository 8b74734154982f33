#pragma once

#include "gui/log/TraceRowDelegate.h"

#include <QListView>
#include <vector>

namespace stovix {

class CTraceListModel;
class EventLog;
class TraceEvent;

// The log list: one row per event of the EventLog it follows (CTraceListModel), drawn by
// CTraceRowDelegate, with extended multi-selection. While the newest row is in view the list
// scrolls along with new rows; scrolled up, it stays where it is. The horizontal extent grows
// with the widest row ever added.
class CTraceList : public QListView {
    Q_OBJECT
public:
    explicit CTraceList(QWidget* parent = nullptr);
    ~CTraceList() override;

    // Follows `log` (every event it already keeps is added first). Detaches on destruction.
    void Follow(EventLog& log);

    int RowCount() const;
    const TraceEvent* Event(int row) const;
    int TopIndex() const;
    int VisibleRowCount() const;
    int RowHeight() const;
    std::vector<int> SelectedRows() const;
    bool IsSelected(int row) const;
    void SetSelected(int row, bool selected);
    int WidestRow() const { return m_widest; }

    // The colours a row is drawn in now (depends on selection and focus).
    using RowLook = CTraceRowDelegate::RowLook;
    RowLook LookOf(int row) const;

protected:
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CTraceListModel* m_model;
    CTraceRowDelegate* m_delegate;
    int m_widest = 0;  // only grows
};

}  // namespace stovix
