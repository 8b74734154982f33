#pragma once

#include <QWidget>

namespace stovix {

// The About tab: the program and its components.
class CTabAbout : public QWidget {
public:
    using QWidget::QWidget;
};

}  // namespace stovix
