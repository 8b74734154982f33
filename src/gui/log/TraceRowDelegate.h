#pragma once

#include <QAbstractItemDelegate>
#include <QColor>
#include <vector>

class QFontMetrics;
class QPalette;

namespace stovix {

// Draws one row of the log list: the number right-aligned, the thread id, a separator line and
// the text, in the event kind's colour, or in the selection's colours.
class CTraceRowDelegate : public QAbstractItemDelegate {
    Q_OBJECT
public:
    explicit CTraceRowDelegate(QObject* parent = nullptr);

    struct RowLook {
        QColor background;
        QColor text;
    };
    // A selected row is highlighted while the list has the focus and greyed without it.
    static RowLook LookFor(const QPalette& palette, bool selected, bool focused, const QColor& kindColour);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The whole row's width; the height of a line of the list's font.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    struct Columns {
        int number;  // right edge of the number
        int thread;  // width of the thread id
    };
    static Columns ColumnsFor(const QFontMetrics& metrics);

    // Text widths by row, measured once: rows never change and only ever get added.
    mutable std::vector<int> m_textWidths;
};

}  // namespace stovix
