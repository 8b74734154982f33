#pragma once

#include <QWidget>

namespace stovix {

// The Options tab: every setting on its own page.
class CTabOptions : public QWidget {
public:
    using QWidget::QWidget;
};

}  // namespace stovix
