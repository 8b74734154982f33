#pragma once

#include "gui/app/AppContext.h"

#include <QString>
#include <QWidget>
#include <functional>

class QLineEdit;
class QPlainTextEdit;

namespace stovix {

class CButtonST;

// The Live Support tab: tells how updates come (or starts the updater the profile names), keeps
// the user's contact details (the Email, FirstName and LastName settings, stored as soon as an
// edit loses the focus) and comments, shows the privacy statement, and saves a support request
// where the user chooses. Nothing is sent over the network.
class CTabLiveSupport : public QWidget {
    Q_OBJECT
public:
    // "Check for Updates" runs the program named by this entry of the profile's "Stovix" section;
    // without one it says that updates come through the system's package manager.
    static constexpr const char* kUpdaterEntry = "Updater";
    static constexpr const char* kPackageManagerUpdates =
        "Stovix is updated through your system's package manager, like the rest of the system (for example: "
        "sudo apt update && sudo apt upgrade).";

    explicit CTabLiveSupport(const AppContext& context, QWidget* parent = nullptr);

    // Where "&Submit" saves the request: asks the user (empty: cancelled). Tests put their own.
    using SaveFileChooser = std::function<QString(QWidget* parent)>;
    void SetSaveFileChooser(SaveFileChooser chooser) { m_chooseFile = std::move(chooser); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnCheckForUpdates();
    void OnPrivacyStatement();
    void OnSubmit();
    void ReadFields();

    AppContext m_context;
    QLineEdit* m_emailEdit = nullptr;
    QLineEdit* m_firstNameEdit = nullptr;
    QLineEdit* m_lastNameEdit = nullptr;
    QPlainTextEdit* m_comments = nullptr;
    CButtonST* m_privacy = nullptr;
    // The page's copies of the three edits.
    QString m_email;
    QString m_firstName;
    QString m_lastName;
    SaveFileChooser m_chooseFile;
};

}  // namespace stovix
