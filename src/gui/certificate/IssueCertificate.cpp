/*
 * Collects a certifier's name, e-mail and comments and turns them into a certificate file. The
 * constructor lays out the edits and connects the buttons; OnSave then copies the edits, asks for
 * a file name and hands the entry to IssueCertificate with facts about the system, the time, the
 * key and the run's id. The dialog's result says which button closed it, not whether a file
 * exists, so callers who need that ask Written().
 */
#include "gui/certificate/IssueCertificate.h"

#include "core/certificate/CertData.h"
#include "core/certificate/CertificateCheck.h"
#include "core/certificate/CertificateIssue.h"
#include "core/certificate/CertificateKey.h"
#include "core/diagnostic/RunState.h"
#include "core/log/EventLog.h"
#include "core/settings/AppSettings.h"
#include "core/strings/StringTable.h"
#include "gui/kit/DialogUnits.h"
#include "gui/kit/FileDialog.h"
#include "gui/kit/MessageBox.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <ctime>

namespace stovix {

CIssueCertificate::CIssueCertificate(const AppContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_context(context),
      m_nameEdit(new QLineEdit(this)),
      m_emailEdit(new QLineEdit(this)),
      m_commentsEdit(new QPlainTextEdit(this))
{
    setWindowTitle(QStringLiteral("Issue a certificate..."));
    setFont(DialogUnits::DialogFont());
    const DialogUnits units(font());
    setFixedSize(units.ToPixels(250, 172));

    m_context.log.Comment(ids::kLoadingIssueDialog);

    units.Place(new QLabel(QStringLiteral("Certifier's name  ........"), this), 7, 9, 72, 8);
    SetControlId(m_nameEdit, 1061);
    units.Place(m_nameEdit, 82, 7, 161, 12);

    units.Place(new QLabel(QStringLiteral("Certifier's Email  ........"), this), 7, 26, 72, 8);
    SetControlId(m_emailEdit, 1062);
    units.Place(m_emailEdit, 82, 24, 161, 12);

    auto* group = new QGroupBox(QStringLiteral("Comments"), this);
    units.Place(group, 7, 42, 236, 104);
    SetControlId(m_commentsEdit, 1063);
    m_commentsEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_commentsEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets Tab move on to the buttons instead of typing a tab character into the comments.
    m_commentsEdit->setTabChangesFocus(true);
    // The comments start as one space, not empty; if the user leaves the field alone, that space
    // is what goes into the certificate.
    m_commentsEdit->setPlainText(QStringLiteral(" "));
    units.Place(m_commentsEdit, 14, 54, 222, 85);

    auto* save = new QPushButton(QStringLiteral("&Save"), this);
    SetControlId(save, 1064);
    save->setDefault(true);
    units.Place(save, 139, 152, 50, 14);
    connect(save, &QPushButton::clicked, this, &CIssueCertificate::OnSave);

    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    SetControlId(cancel, 2);
    // Keeps Save the default button even while Cancel has the focus, so Enter saves and Escape
    // rejects.
    cancel->setAutoDefault(false);
    units.Place(cancel, 193, 152, 50, 14);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    m_nameEdit->setFocus();
}

// Takes the edits as they are, with no check for empty fields. This first log call comes before
// the file is chosen, so it is made even when the user then cancels the file dialog.
void CIssueCertificate::OnSave()
{
    LogWritingCertificate(m_context.log);
    m_certifierName = m_nameEdit->text();
    m_certifierEmail = m_emailEdit->text();
    m_comments = m_commentsEdit->toPlainText();
    // Cleared before the attempt and set again on Ok alone, so a cancelled file dialog or a failed
    // write leaves it false.
    m_written = false;

    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Save;
    request.parent = nullptr;
    request.title = QStringLiteral("Select File");
    request.filter = FileFilter();
    request.defaultSuffix = DefaultExtension();
    request.confirmOverwrite = false;  // an existing certificate is replaced without a question
    const QString fileName = ShowFileDialog(request);

    if (!fileName.isEmpty()) {
        const AppSettings& settings = m_context.settings;
        CertifierEntry entry;
        entry.certifierName = m_certifierName.toStdString();
        entry.certifierEmail = m_certifierEmail.toStdString();
        entry.comments = m_comments.toStdString();
        // System facts and time are taken here, at saving, not when the dialog was opened. The
        // path goes in the file system's encoding; the failure message uses the UTF-8 name.
        const CertFileStatus status =
            IssueCertificate(QFile::encodeName(fileName).toStdString(), entry,
                             CurrentCertSystemFacts(settings.ProgramName, settings.VersionCode, m_context.cpu),
                             std::time(nullptr), CurrentCertificateKey(), m_context.run.RunId, m_context.log);
        if (status == CertFileStatus::Ok)
            m_written = true;
        else
            ShowMessageBox({this, QString::fromStdString(CertificateWriteFailureText(status, fileName.toStdString())),
                            QMessageBox::Critical});
    }
    // Reached after success, a failed write and a cancelled file dialog alike. The user does not
    // return to the edits, so another attempt means opening the dialog anew.
    accept();
}

}  // namespace stovix
