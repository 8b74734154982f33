#pragma once

#include "gui/app/AppContext.h"

#include <QDialog>
#include <QString>

class QLineEdit;
class QPlainTextEdit;

namespace stovix {

// The issue dialog (template 175): asks for the certifier's name, e-mail and comments, then for
// the file, and writes a certificate of this computer into it. Save closes the dialog whatever
// became of the file; Cancel closes it without writing.
class CIssueCertificate : public QDialog {
    Q_OBJECT
public:
    // Logs to the context's log; the certificate names the program of the context's settings
    // and the computer of its processor record.
    explicit CIssueCertificate(const AppContext& context, QWidget* parent = nullptr);

    // The file dialog's filter and default extension, shared with the certificate window.
    static QString FileFilter() { return QStringLiteral("Stovix (*.SVX)"); }
    static QString DefaultExtension() { return QStringLiteral("SVX"); }

    // True when the last Save wrote a certificate.
    bool Written() const { return m_written; }

public slots:
    void OnSave();

private:
    AppContext m_context;
    QLineEdit* m_nameEdit;
    QLineEdit* m_emailEdit;
    QPlainTextEdit* m_commentsEdit;
    // The edits' contents, taken when Save is pressed.
    QString m_certifierName;
    QString m_certifierEmail;
    QString m_comments;
    bool m_written = false;
};

}  // namespace stovix
