#pragma once

#include "gui/settings/OptionsContext.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>
#include <vector>

class QGroupBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace stovix {

class COptionsPage;

// The Options tab: a tree of the sixteen option pages on the left, the chosen page on the right.
// Every page edits the settings record the moment a control changes; nothing needs confirming.
// All pages are made with the tab, at start-up, so the testing-mode page settles the mode's preset
// and the testing time before any run. The general page shows until the user picks another.
class CTabOptions : public QWidget {
    Q_OBJECT
public:
    explicit CTabOptions(QWidget* parent, const OptionsContext& context);

    static constexpr int kImageCount = 6;
    static inline const QColor kTreeBackground{250, 250, 245};
    // Image `index` of the tree's image list.
    static QPixmap TreeImage(int index);

    QTreeWidget* Tree() const { return m_tree; }
    // The page of a tree item, and the page shown now (none before the tab is initialised).
    static COptionsPage* PageOf(const QTreeWidgetItem* item);
    COptionsPage* CurrentPage() const;

    // Every page, in the order they were created.
    const std::vector<COptionsPage*>& Pages() const { return m_pages; }
    template <typename Page>
    Page* FindPage() const
    {
        for (COptionsPage* page : m_pages)
            if (auto* found = dynamic_cast<Page*>(page))
                return found;
        return nullptr;
    }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    // A run started or ended while the tab is shown: the shown page locks or unlocks itself.
    void OnRunStateChanged();

    OptionsContext m_context;
    QTreeWidget* m_tree;
    QGroupBox* m_pageFrame;
    std::vector<COptionsPage*> m_pages;
    bool m_initialised = false;
    bool m_runSeen = false;
};

}  // namespace stovix
