#pragma once

#include <QWidget>

namespace stovix {

// The Live Support tab: updater, contact details, privacy statement.
class CTabLiveSupport : public QWidget {
public:
    using QWidget::QWidget;
};

}  // namespace stovix
