#include "gui/log/TraceList.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QThread>
#include <algorithm>

namespace stovix {
namespace {

QColor ToQColor(Rgb rgb)
{
    return QColor(rgb.r, rgb.g, rgb.b);
}

}  // namespace

CTraceList::CTraceList(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    horizontalScrollBar()->setSingleStep(8);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
}

CTraceList::~CTraceList()
{
    if (m_log)
        m_log->Detach();
}

void CTraceList::Follow(EventLog& log)
{
    if (m_log)
        m_log->Detach();
    m_log = &log;
    log.Attach(this);
}

void CTraceList::EventAdded(const TraceEvent& event, int /*index*/)
{
    // Runs under the log's lock on the logging thread: queue only.
    {
        std::lock_guard lock(m_pendingMutex);
        m_pending.push_back(&event);
        if (QThread::currentThread() != thread()) {
            if (m_flushPosted)
                return;
            m_flushPosted = true;
            QMetaObject::invokeMethod(this, &CTraceList::FlushPending, Qt::QueuedConnection);
            return;
        }
    }
    FlushPending();
}

void CTraceList::FlushPending()
{
    std::vector<const TraceEvent*> batch;
    {
        std::lock_guard lock(m_pendingMutex);
        batch.swap(m_pending);
        m_flushPosted = false;
    }
    if (batch.empty())
        return;
    for (const TraceEvent* event : batch)
        AddRow(event);
    viewport()->update();
    emit contentsChanged();
}

void CTraceList::AddRow(const TraceEvent* event)
{
    const int rowHeight = RowHeight();
    const int top = TopIndex();
    const int viewHeight = viewport()->height();
    // The end is in view when the list is empty or the last row's top edge is above the bottom.
    const bool endInView = m_rows.empty() || (RowCount() - 1 - top) * rowHeight < viewHeight;

    m_rows.push_back(event);
    m_selected.push_back(0);
    UpdateScrollBars();

    const int index = RowCount() - 1;
    if (endInView && (index - top + 1) * rowHeight >= viewHeight && top + 1 < RowCount())
        verticalScrollBar()->setValue(top + 1);

    const int width = m_numberWidth + m_threadWidth +
                      fontMetrics().horizontalAdvance(QString::fromStdString(event->GetText()));
    if (width > m_widest) {
        m_widest = width;
        UpdateScrollBars();
    }
}

int CTraceList::TopIndex() const
{
    return verticalScrollBar()->value();
}

int CTraceList::RowHeight() const
{
    return std::max(1, fontMetrics().height());
}

int CTraceList::VisibleRowCount() const
{
    return std::max(1, viewport()->height() / RowHeight());
}

void CTraceList::UpdateScrollBars()
{
    const int visible = VisibleRowCount();
    verticalScrollBar()->setPageStep(visible);
    verticalScrollBar()->setRange(0, std::max(0, RowCount() - visible));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, std::max(0, m_widest - viewport()->width()));
}

void CTraceList::MeasureColumns()
{
    if (m_numberWidth != 0)
        return;
    const QFontMetrics metrics = fontMetrics();
    m_numberWidth = metrics.horizontalAdvance(QStringLiteral("0000000 "));
    m_threadWidth = metrics.horizontalAdvance(QStringLiteral("00000000  "));
}

std::vector<int> CTraceList::SelectedRows() const
{
    std::vector<int> rows;
    for (std::size_t i = 0; i < m_selected.size(); ++i)
        if (m_selected[i])
            rows.push_back(static_cast<int>(i));
    return rows;
}

bool CTraceList::IsSelected(int row) const
{
    return row >= 0 && row < RowCount() && m_selected[static_cast<std::size_t>(row)];
}

void CTraceList::SetSelected(int row, bool selected)
{
    if (row < 0 || row >= RowCount())
        return;
    m_selected[static_cast<std::size_t>(row)] = selected ? 1 : 0;
    viewport()->update();
}

CTraceList::RowLook CTraceList::LookOf(int row) const
{
    const QPalette& p = palette();
    if (IsSelected(row)) {
        if (hasFocus())
            return {p.color(QPalette::Active, QPalette::Highlight),
                    p.color(QPalette::Active, QPalette::HighlightedText)};
        return {p.color(QPalette::Button), p.color(QPalette::ButtonText)};
    }
    return {p.color(QPalette::Base), ToQColor(Event(row)->GetColor())};
}

void CTraceList::paintEvent(QPaintEvent*)
{
    MeasureColumns();
    QPainter painter(viewport());
    const QRect area = viewport()->rect();
    const int rowHeight = RowHeight();
    const int left = -horizontalScrollBar()->value();

    if (m_rows.empty()) {
        painter.fillRect(area, palette().color(QPalette::Base));
        if (hasFocus()) {
            painter.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
            painter.drawRect(area.adjusted(0, 0, -1, -1));
        }
        return;
    }

    const int first = TopIndex();
    const int last = std::min(RowCount() - 1, first + area.height() / rowHeight + 1);
    for (int row = first; row <= last; ++row) {
        const QRect rect(0, (row - first) * rowHeight, area.width(), rowHeight);
        const TraceEvent* event = Event(row);
        const RowLook look = LookOf(row);
        painter.save();
        painter.fillRect(rect, look.background);
        painter.setPen(look.text);
        const int baseline = rect.top() + fontMetrics().ascent();
        const QString number = QString::fromStdString(event->GetNumberText());
        painter.drawText(left + m_numberWidth - fontMetrics().horizontalAdvance(number), baseline, number);
        painter.drawText(left + m_numberWidth, baseline, QString::fromStdString(event->GetThreadText()));
        painter.drawLine(left + m_numberWidth - 3, rect.top(), left + m_numberWidth - 3, rect.bottom());
        painter.drawText(left + m_numberWidth + m_threadWidth, baseline,
                         QString::fromStdString(event->GetText()));
        if (row == m_current && hasFocus()) {
            painter.setPen(QPen(look.text, 1, Qt::DotLine));
            painter.drawRect(rect.adjusted(0, 0, -1, -1));
        }
        painter.restore();
    }
    const int bottom = (last - first + 1) * rowHeight;
    if (bottom < area.height())
        painter.fillRect(QRect(0, bottom, area.width(), area.height() - bottom), palette().color(QPalette::Base));
}

void CTraceList::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

int CTraceList::RowAt(int y) const
{
    const int row = TopIndex() + y / RowHeight();
    return row < RowCount() ? row : -1;
}

void CTraceList::SelectRange(int from, int to, bool keepOthers)
{
    if (!keepOthers)
        std::fill(m_selected.begin(), m_selected.end(), 0);
    if (from > to)
        std::swap(from, to);
    for (int row = std::max(0, from); row <= to && row < RowCount(); ++row)
        m_selected[static_cast<std::size_t>(row)] = 1;
}

void CTraceList::EnsureVisible(int row)
{
    if (row < TopIndex())
        verticalScrollBar()->setValue(row);
    else if (row >= TopIndex() + VisibleRowCount())
        verticalScrollBar()->setValue(row - VisibleRowCount() + 1);
}

void CTraceList::MoveCurrent(int row, Qt::KeyboardModifiers modifiers)
{
    if (m_rows.empty())
        return;
    row = std::clamp(row, 0, RowCount() - 1);
    if (modifiers & Qt::ShiftModifier) {
        if (m_anchor < 0)
            m_anchor = row;
        SelectRange(m_anchor, row, modifiers & Qt::ControlModifier);
    } else if (modifiers & Qt::ControlModifier) {
        // Ctrl moves the focus only; Ctrl+Space toggles.
    } else {
        SelectRange(row, row, false);
        m_anchor = row;
    }
    m_current = row;
    EnsureVisible(row);
    viewport()->update();
}

void CTraceList::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const int row = RowAt(event->position().toPoint().y());
    if (row < 0)
        return;
    if (event->modifiers() & Qt::ControlModifier && !(event->modifiers() & Qt::ShiftModifier)) {
        m_selected[static_cast<std::size_t>(row)] ^= 1;
        m_anchor = m_current = row;
        viewport()->update();
        return;
    }
    MoveCurrent(row, event->modifiers());
}

void CTraceList::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || m_anchor < 0)
        return;
    const int y = event->position().toPoint().y();
    const int row = std::clamp(TopIndex() + y / RowHeight(), 0, std::max(0, RowCount() - 1));
    MoveCurrent(row, event->modifiers() | Qt::ShiftModifier);
}

void CTraceList::keyPressEvent(QKeyEvent* event)
{
    const int current = m_current < 0 ? 0 : m_current;
    switch (event->key()) {
    case Qt::Key_Up: MoveCurrent(current - 1, event->modifiers()); break;
    case Qt::Key_Down: MoveCurrent(m_current < 0 ? 0 : current + 1, event->modifiers()); break;
    case Qt::Key_PageUp: MoveCurrent(current - VisibleRowCount(), event->modifiers()); break;
    case Qt::Key_PageDown: MoveCurrent(current + VisibleRowCount(), event->modifiers()); break;
    case Qt::Key_Home: MoveCurrent(0, event->modifiers()); break;
    case Qt::Key_End: MoveCurrent(RowCount() - 1, event->modifiers()); break;
    case Qt::Key_Space:
        if (m_current >= 0) {
            m_selected[static_cast<std::size_t>(m_current)] ^= 1;
            m_anchor = m_current;
            viewport()->update();
        }
        break;
    case Qt::Key_A:
        if (event->modifiers() & Qt::ControlModifier) {
            SelectRange(0, RowCount() - 1, false);
            viewport()->update();
            break;
        }
        [[fallthrough]];
    default: QAbstractScrollArea::keyPressEvent(event);
    }
}

void CTraceList::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void CTraceList::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

}  // namespace stovix
