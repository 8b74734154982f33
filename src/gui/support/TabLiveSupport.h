#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QLineEdit;
class QPlainTextEdit;

namespace stovix {

class CButtonST;

// The Live Support tab: starts the outside updater, keeps the user's contact details (the Email,
// FirstName and LastName settings, stored as soon as an edit loses the focus) and comments, shows
// the privacy statement, and saves a support request where the user chooses. Nothing is sent
// over the network.
class CTabLiveSupport : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kUpdater = "Update.exe";

    explicit CTabLiveSupport(QWidget* parent = nullptr);

    // Where "&Submit" saves the request: asks the user (empty: cancelled). Tests put their own.
    using SaveFileChooser = std::function<QString(QWidget* parent)>;
    void SetSaveFileChooser(SaveFileChooser chooser) { m_chooseFile = std::move(chooser); }

    CButtonST* PrivacyButton() const { return m_privacy; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnCheckForUpdates();
    void OnPrivacyStatement();
    void OnSubmit();
    void ReadFields();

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
