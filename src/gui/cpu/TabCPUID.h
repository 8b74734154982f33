#pragma once

#include <QWidget>

namespace stovix {

// The CPUID tab: what the first processor is and can do.
class CTabCPUID : public QWidget {
public:
    using QWidget::QWidget;
};

}  // namespace stovix
