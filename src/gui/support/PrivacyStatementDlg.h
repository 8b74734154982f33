#pragma once

#include <QDialog>

namespace stovix {

// What "&Submit" does with the user's information and what the file it saves contains. It has no
// behaviour of its own.
class CPrivacyStatementDlg : public QDialog {
    Q_OBJECT
public:
    // Submit sends nothing: it saves a text file where the user chooses.
    static constexpr const char* kWhatSubmitDoes =
        "Submit sends nothing anywhere: it saves your information in a text file, in a folder you "
        "choose, for you to send to Nordvale yourself if you wish. The file holds:";

    explicit CPrivacyStatementDlg(QWidget* parent = nullptr);

    // The line that names the log file, with where it really is.
    static QString LogFileLine();
};

}  // namespace stovix
