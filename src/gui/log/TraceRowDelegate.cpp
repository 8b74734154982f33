/*
 * Draws a log row as three columns (number, thread and text) and reports its size. paint() and
 * sizeHint() both take their column widths from ColumnsFor, so the measured width matches what is
 * drawn. LookFor alone chooses the colours, and the list calls it as well to tell how a row looks.
 */
#include "gui/log/TraceRowDelegate.h"

#include "gui/kit/ThemeColors.h"
#include "gui/log/TraceListModel.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <algorithm>

namespace stovix {

CTraceRowDelegate::CTraceRowDelegate(QObject* parent) : QAbstractItemDelegate(parent) {}

CTraceRowDelegate::RowLook CTraceRowDelegate::LookFor(const QPalette& palette, bool selected, bool focused,
                                                      const QColor& kindColour)
{
    if (selected) {
        // A selected row ignores its kind's colour: highlighted while the list has the focus, in
        // button colours while it doesn't.
        if (focused)
            return {palette.color(QPalette::Active, QPalette::Highlight),
                    palette.color(QPalette::Active, QPalette::HighlightedText)};
        return {palette.color(QPalette::Button), palette.color(QPalette::ButtonText)};
    }
    // The kinds' colours were chosen for a white list; on a dark one they are lightened to read.
    const QColor base = palette.color(QPalette::Base);
    return {base, theme::Text(kindColour, base, palette)};
}

CTraceRowDelegate::Columns CTraceRowDelegate::ColumnsFor(const QFontMetrics& metrics)
{
    // The widths come from sample strings whose trailing blanks form the gap to the next column,
    // so the columns scale with the font.
    return {metrics.horizontalAdvance(QStringLiteral("0000000 ")),
            metrics.horizontalAdvance(QStringLiteral("00000000  "))};
}

void CTraceRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const TraceEvent* event = CTraceListModel::EventOf(index);
    if (!event)
        return;
    const QWidget* view = option.widget;
    const bool focused = view && view->hasFocus();
    // The view's palette and focus are read directly, as CTraceList::LookOf does, so both arrive
    // at the same colours.
    const RowLook look = LookFor(view ? view->palette() : option.palette, option.state.testFlag(QStyle::State_Selected),
                                 focused, index.data(Qt::ForegroundRole).value<QColor>());
    const QFontMetrics& metrics = option.fontMetrics;
    const Columns columns = ColumnsFor(metrics);
    const QRect& rect = option.rect;
    const int left = rect.left();
    // drawText takes the baseline rather than the top edge, hence the ascent.
    const int baseline = rect.top() + metrics.ascent();

    painter->save();
    painter->fillRect(rect, look.background);
    painter->setPen(look.text);
    const QString number = QString::fromStdString(event->GetNumberText());
    // Right-aligned: if the number column is 64 wide and the text 24, it starts 40 from the left
    // edge. The thread text then starts at 64 and the dividing line stands at 61.
    painter->drawText(left + columns.number - metrics.horizontalAdvance(number), baseline, number);
    painter->drawText(left + columns.number, baseline, QString::fromStdString(event->GetThreadText()));
    painter->drawLine(left + columns.number - 3, rect.top(), left + columns.number - 3, rect.bottom());
    painter->drawText(left + columns.number + columns.thread, baseline, QString::fromStdString(event->GetText()));
    if (focused && option.state.testFlag(QStyle::State_HasFocus)) {
        // Across the visible width, wherever the row is scrolled to.
        const auto* area = qobject_cast<const QAbstractScrollArea*>(view);
        const int width = area ? area->viewport()->width() : rect.width();
        painter->setPen(QPen(look.text, 1, Qt::DotLine));
        // Starts at 0 rather than at the row's left edge, which is negative once the list is
        // scrolled sideways.
        painter->drawRect(QRect(0, rect.top(), width, rect.height()).adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

QSize CTraceRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QFontMetrics& metrics = option.fontMetrics;
    const auto row = static_cast<std::size_t>(index.row());
    // Widths are kept by row number, with -1 for a row not yet measured. This relies on rows only
    // being appended: if a row came to stand for another event, its old width would still be
    // returned.
    if (row >= m_textWidths.size())
        m_textWidths.resize(row + 1, -1);
    int& textWidth = m_textWidths[row];
    if (textWidth < 0) {
        const TraceEvent* event = CTraceListModel::EventOf(index);
        // Only the text's width is kept; the two column widths are added afresh on each call.
        textWidth = event ? metrics.horizontalAdvance(QString::fromStdString(event->GetText())) : 0;
    }
    const Columns columns = ColumnsFor(metrics);
    // The height follows the same rule as CTraceList::RowHeight(), on which the list's scrolling
    // is based.
    return {columns.number + columns.thread + textWidth, std::max(1, metrics.height())};
}

}  // namespace stovix
