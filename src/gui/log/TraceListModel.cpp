/*
 * Feeds log events into the list's rows across threads. EventAdded puts each event into a pending
 * queue guarded by a mutex, and FlushPending moves the queue into the rows on the model's thread,
 * where views may be notified. The rows hold plain pointers to the events, so these must stay
 * alive as long as the model uses them.
 */
#include "gui/log/TraceListModel.h"

#include <QColor>
#include <QThread>

namespace stovix {

CTraceListModel::CTraceListModel(QObject* parent) : QAbstractListModel(parent) {}

CTraceListModel::~CTraceListModel()
{
    StopFollowing();
}

void CTraceListModel::Follow(EventLog& log)
{
    StopFollowing();
    m_log = &log;
    log.Attach(this);
}

void CTraceListModel::StopFollowing()
{
    if (m_log)
        m_log->Detach();
    m_log = nullptr;
}

int CTraceListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant CTraceListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TraceEvent* event = Event(index.row());
    if (role == Qt::DisplayRole)
        return QString::fromStdString(event->GetText());
    if (role == Qt::ForegroundRole) {
        const Rgb rgb = event->GetColor();
        return QColor(rgb.r, rgb.g, rgb.b);
    }
    return {};
}

const TraceEvent* CTraceListModel::EventOf(const QModelIndex& index)
{
    const auto* model = qobject_cast<const CTraceListModel*>(index.model());
    // Gives null for an invalid index or one of another model, which the delegate checks before
    // drawing.
    return model ? model->Event(index.row()) : nullptr;
}

void CTraceListModel::EventAdded(const TraceEvent& event, int /*index*/)
{
    // Runs under the log's lock on the logging thread: queue only.
    {
        std::lock_guard lock(m_pendingMutex);
        m_pending.push_back(&event);
        if (QThread::currentThread() != thread()) {
            // One posted flush serves a whole burst: if a worker logs three events before it runs,
            // the last two only join the queue.
            if (m_flushPosted)
                return;
            m_flushPosted = true;
            QMetaObject::invokeMethod(this, &CTraceListModel::FlushPending, Qt::QueuedConnection);
            return;
        }
    }
    // Called after the lock is released, because FlushPending takes the same non-recursive mutex.
    FlushPending();
}

void CTraceListModel::FlushPending()
{
    std::vector<const TraceEvent*> batch;
    {
        std::lock_guard lock(m_pendingMutex);
        // Swapping keeps the lock short, so logging threads don't wait while the views handle the
        // insertion.
        batch.swap(m_pending);
        m_flushPosted = false;
    }
    // A posted flush can find nothing left when an event logged on the model's thread has flushed
    // the queue in the meantime.
    if (batch.empty())
        return;
    const int first = rowCount();
    // The range is inclusive: three events added to 5 rows are rows 5 to 7.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(batch.size()) - 1);
    m_rows.insert(m_rows.end(), batch.begin(), batch.end());
    endInsertRows();
}

}  // namespace stovix
