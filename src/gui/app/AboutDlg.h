#pragma once

#include <QDialog>

namespace stovix {

// The About box: the program icon, "Stovix Pro 3.3" and OK.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace stovix
