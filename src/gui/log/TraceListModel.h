#pragma once

#include "core/log/EventLog.h"

#include <QAbstractListModel>
#include <mutex>
#include <vector>

namespace stovix {

// The rows of the log list: one per event of an EventLog, in log order. Events logged on any
// thread are queued and added on the model's thread, so a worker that logs never waits for the
// window. Following a log first replays every event it keeps.
class CTraceListModel : public QAbstractListModel, public EventLogListener {
    Q_OBJECT
public:
    explicit CTraceListModel(QObject* parent = nullptr);
    ~CTraceListModel() override;

    // Follows `log` instead of the log followed so far.
    void Follow(EventLog& log);
    void StopFollowing();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The row's text, and its event kind's colour as the foreground.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const TraceEvent* Event(int row) const { return m_rows.at(static_cast<std::size_t>(row)); }
    // The event of a row of this model.
    static const TraceEvent* EventOf(const QModelIndex& index);

    // Adds whatever other threads have queued; runs on the model's thread.
    void FlushPending();

protected:
    void EventAdded(const TraceEvent& event, int index) override;

private:
    EventLog* m_log = nullptr;
    std::vector<const TraceEvent*> m_rows;

    std::mutex m_pendingMutex;
    std::vector<const TraceEvent*> m_pending;
    bool m_flushPosted = false;
};

}  // namespace stovix
