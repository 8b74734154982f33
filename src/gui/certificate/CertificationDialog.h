#pragma once

#include "core/certificate/CertData.h"
#include "gui/app/AppContext.h"

#include <QDialog>
#include <array>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace stovix {

class CLabel;
class CPrinter;

// The certificate window (template 174): asks for a certificate file, and shows its contents only
// when it was issued for this computer (message 122 otherwise). A file that cannot be read or
// decrypted is refused with a message and shows nothing; a certificate past its month of validity
// is shown with a notice that it has expired. Print prints what is shown.
class CCertificationDialog : public QDialog {
    Q_OBJECT
public:
    // Logs its steps to the context's log; this computer is the one the context's processor
    // record describes.
    explicit CCertificationDialog(const AppContext& context, QWidget* parent = nullptr);

    // The value labels, in the order of the printed report.
    static constexpr std::array<int, 8> kValueIds = {1060, 1064, 1062, 1063, 1066, 1061, 1068, 1067};

    // Asks for the file, reads it and checks it against this computer. True when the window is to
    // be shown with the certificate's fields; false when the user cancelled or the file was
    // refused (the user has been told why). exec() does this first and returns at once on false.
    bool OpenAndCheck();
    int exec() override;

    // The certificate shown (empty until OpenAndCheck succeeded) and whether it has expired.
    const CCertData& Certificate() const { return m_certificate; }
    bool Expired() const { return m_expired; }
    QString ExpiredNotice() const;
    // Where the notice stands, in red (chosen against the palette).
    QLabel* NoticeLabel() const { return m_notice; }

    // Prints the shown certificate as one job of `printer`.
    void Print(CPrinter& printer) const;

public slots:
    // The print dialog, then Print.
    void OnPrint();

private:
    void ShowCertificate();
    void PlaceButtons(bool belowNotice);

    AppContext m_context;
    std::array<CLabel*, 8> m_values{};
    QPlainTextEdit* m_comments;
    QLabel* m_notice;
    QPushButton* m_print = nullptr;
    QPushButton* m_ok = nullptr;
    CCertData m_certificate;
    bool m_checked = false;
    bool m_shown = false;
    bool m_expired = false;
    std::string m_expiredNotice;
};

}  // namespace stovix
