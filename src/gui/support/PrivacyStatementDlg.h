#pragma once

#include <QDialog>

namespace stovix {

// What a submission to the support team would contain. It has no behaviour of its own.
class CPrivacyStatementDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPrivacyStatementDlg(QWidget* parent = nullptr);

    // The line that names the log file, with where it really is.
    static QString LogFileLine();
};

}  // namespace stovix
