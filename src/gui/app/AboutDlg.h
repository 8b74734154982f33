#pragma once

#include <QDialog>

namespace stovix {

// The About box: the program icon, the product name with its version and OK.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace stovix
