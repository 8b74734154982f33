#pragma once

#include <QWidget>

namespace stovix {

// The Diagnostic tab: starts and stops a stress run and shows its progress.
class CTabDiagnostic : public QWidget {
public:
    using QWidget::QWidget;
};

}  // namespace stovix
