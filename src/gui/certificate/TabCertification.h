#pragma once

#include <QWidget>

namespace stovix {

// The Certification tab: issues and opens certificates.
class CTabCertification : public QWidget {
public:
    using QWidget::QWidget;
};

}  // namespace stovix
