/*
 * Shows the events of a log as a scrolling list. The model supplies the rows and the delegate
 * draws and measures them, while this view decides how far to scroll when rows arrive. Its scroll
 * arithmetic counts in whole rows of equal height, so scroll mode, RowHeight and the delegate's
 * size hint have to agree. Selection and focus both affect a row's colours, so a focus change
 * repaints the whole viewport.
 */
#include "gui/log/TraceList.h"

#include "gui/log/TraceListModel.h"

#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace stovix {

CTraceList::CTraceList(QWidget* parent)
    : QListView(parent), m_model(new CTraceListModel(this)), m_delegate(new CTraceRowDelegate(this))
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Scrolling per item makes the scroll bar's value a row number, which TopIndex() and
    // rowsInserted() depend on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    horizontalScrollBar()->setSingleStep(8);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(m_delegate);
    setModel(m_model);
}

CTraceList::~CTraceList()
{
    // No event reaches the list while it is taken apart.
    m_model->StopFollowing();
}

void CTraceList::Follow(EventLog& log)
{
    m_model->Follow(log);
}

int CTraceList::RowCount() const
{
    return m_model->rowCount();
}

const TraceEvent* CTraceList::Event(int row) const
{
    // The model looks the row up with at(), so a row out of range throws.
    return m_model->Event(row);
}

int CTraceList::TopIndex() const
{
    return verticalScrollBar()->value();
}

int CTraceList::RowHeight() const
{
    // At least 1, because VisibleRowCount() divides by it.
    return std::max(1, fontMetrics().height());
}

int CTraceList::VisibleRowCount() const
{
    return std::max(1, viewport()->height() / RowHeight());
}

void CTraceList::rowsInserted(const QModelIndex& parent, int start, int end)
{
    // Rows added while the end is in view (the last row's top edge above the bottom) keep the
    // newest row in view, one row of scrolling at a time.
    const int rowHeight = RowHeight();
    const int viewHeight = viewport()->height();
    // Read before the base class handles the insertion, so the decision rests on what the user was
    // seeing.
    int top = TopIndex();
    const int visible = VisibleRowCount();
    for (int row = start; row <= end; ++row) {
        // With rows 10 high, a view of 35 and top 0, three rows fit whole. Row 2 ends at 30 and
        // moves nothing; row 3 would end at 40, so top becomes 1. Had the user been at top 0 with
        // ten rows present, row 9 would start at 90, out of view, and top would stay.
        const bool endInView = row == 0 || (row - 1 - top) * rowHeight < viewHeight;
        // The inner max() stops the scrolling once the new row is wholly visible: in a view
        // exactly 30 high, row 2 fits and top stays 0.
        if (endInView && (row - top + 1) * rowHeight >= viewHeight && top + 1 < row + 1)
            top = std::min(top + 1, std::max(top, row + 1 - visible));
    }
    QListView::rowsInserted(parent, start, end);

    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // Only the new rows are measured, so the cost of an insertion doesn't grow with the length of
    // the log.
    for (int row = start; row <= end; ++row)
        m_widest = std::max(m_widest, m_delegate->sizeHint(option, m_model->index(row)).width());

    // The scroll range follows the new rows now, not at the next event.
    executeDelayedItemsLayout();
    // Has to follow the layout, since a scroll bar clamps its value to the range it has at that
    // moment.
    verticalScrollBar()->setValue(top);
}

std::vector<int> CTraceList::SelectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        rows.push_back(index.row());
    // Qt returns selected indexes in no particular order; callers such as PrintLog count on
    // ascending rows.
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool CTraceList::IsSelected(int row) const
{
    return row >= 0 && row < RowCount() && selectionModel()->isSelected(m_model->index(row));
}

void CTraceList::SetSelected(int row, bool selected)
{
    if (row < 0 || row >= RowCount())
        return;
    // Select and Deselect touch this row alone and leave the rest of the selection as it is.
    selectionModel()->select(m_model->index(row),
                             selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

CTraceList::RowLook CTraceList::LookOf(int row) const
{
    return CTraceRowDelegate::LookFor(palette(), IsSelected(row), hasFocus(),
                                      m_model->index(row).data(Qt::ForegroundRole).value<QColor>());
}

void CTraceList::paintEvent(QPaintEvent* event)
{
    if (RowCount() > 0) {
        QListView::paintEvent(event);
        return;
    }
    // An empty list shows that it has the focus by a dotted frame.
    QPainter painter(viewport());
    const QRect area = viewport()->rect();
    painter.fillRect(area, palette().color(QPalette::Base));
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
        // A one-pixel pen draws the right and bottom edges one pixel outside the rectangle, so it
        // is shrunk to stay in the viewport.
        painter.drawRect(area.adjusted(0, 0, -1, -1));
    }
}

void CTraceList::focusInEvent(QFocusEvent* event)
{
    QListView::focusInEvent(event);
    viewport()->update();  // every selected row changes its look
}

void CTraceList::focusOutEvent(QFocusEvent* event)
{
    QListView::focusOutEvent(event);
    viewport()->update();
}

}  // namespace stovix
