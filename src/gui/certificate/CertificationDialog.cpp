/*
 * Builds a fixed-size window of eight captioned values, comments and an expiry notice, and fills
 * it from a certificate file chosen before the window appears. exec() runs OpenAndCheck, which
 * asks for the file, has it checked and stores the certificate, the expired flag and the notice
 * text; ShowCertificate then copies these into the labels, and Print builds its report from the
 * same stored values. One dialog object handles one file: the outcome of the first attempt is kept
 * for its lifetime.
 */
#include "gui/certificate/CertificationDialog.h"

#include "core/certificate/CertificateCheck.h"
#include "core/certificate/CertificateExpiry.h"
#include "core/certificate/CertificateKey.h"
#include "core/log/EventLog.h"
#include "core/report/CertificateReport.h"
#include "core/report/CertificateRows.h"
#include "core/strings/StringTable.h"
#include "gui/certificate/IssueCertificate.h"
#include "gui/kit/DialogUnits.h"
#include "gui/kit/FileDialog.h"
#include "gui/kit/Label.h"
#include "gui/kit/MessageBox.h"
#include "gui/kit/ThemeColors.h"
#include "gui/print/Printer.h"
#include "gui/print/ReportPrint.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <ctime>

namespace stovix {
namespace {

// Turns each CR LF pair into a single newline for the edit. The stored comments are untouched, so
// printing still gets them with their own line ends.
QString CommentsForEdit(const std::string& comments)
{
    QString text = QString::fromStdString(comments);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

}  // namespace

CCertificationDialog::CCertificationDialog(const AppContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_context(context),
      m_comments(new QPlainTextEdit(this)),
      m_notice(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Certification"));
    setFont(DialogUnits::DialogFont());
    const DialogUnits units(font());

    int y = 7;
    // Row i of CertificateRows() supplies caption, control id and, in ShowCertificate, the field
    // for m_values[i], so the table needs at least as many rows as there are labels. Rows are 13
    // units apart: the eighth starts at 98 and ends at 109, just above the comments group at 112.
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        const CertificateRow& row = CertificateRows()[i];
        units.Place(new QLabel(QString::fromLatin1(row.caption), this), 7, y + 2, 90, 8);
        m_values[i] = new CLabel(QStringLiteral("N/A"), this);
        SetControlId(m_values[i], row.id);
        units.Place(m_values[i], 98, y, 195, 11);
        y += 13;
    }

    auto* group = new QGroupBox(QStringLiteral("Comments"), this);
    units.Place(group, 7, 112, 286, 64);
    SetControlId(m_comments, 1065);
    m_comments->setReadOnly(true);
    m_comments->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    units.Place(m_comments, 14, 124, 272, 46);

    m_notice->setWordWrap(true);
    m_notice->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont bold = m_notice->font();
    bold.setBold(true);
    m_notice->setFont(bold);
    QPalette red = m_notice->palette();
    red.setColor(QPalette::WindowText, theme::Text(QColor(192, 0, 0), red.color(QPalette::Window), red));
    m_notice->setPalette(red);
    m_notice->hide();
    units.Place(m_notice, 7, 180, 286, 20);

    m_print = new QPushButton(QStringLiteral("&Print"), this);
    SetControlId(m_print, 1098);
    // With auto-default on, Print would become the default button when focused; off, Enter stays
    // with OK.
    m_print->setAutoDefault(false);
    connect(m_print, &QPushButton::clicked, this, &CCertificationDialog::OnPrint);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(m_ok, 1);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    PlaceButtons(false);
}

// Moves the buttons and resizes the window to match, so it can be called again when the notice
// appears. The notice ends at 200, hence buttons at 205 and a height of 226; without it they stand
// at 183 and the height is 204. Both leave 7 units below the buttons.
void CCertificationDialog::PlaceButtons(bool belowNotice)
{
    // The notice of an expired certificate takes a row of its own above the buttons.
    const DialogUnits units(font());
    const int top = belowNotice ? 205 : 183;
    units.Place(m_print, 189, top, 50, 14);
    units.Place(m_ok, 243, top, 50, 14);
    setFixedSize(units.ToPixels(300, top + 21));
}

bool CCertificationDialog::OpenAndCheck()
{
    // A second call repeats the first answer without asking again, also after a cancel or a
    // refusal. Another try needs a new dialog.
    if (m_checked)
        return m_shown;
    m_checked = true;
    m_context.log.Comment(ids::kOpeningCertificateWindow);

    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Open;
    request.parent = nullptr;
    request.title = QStringLiteral("Select File");
    request.filter = CIssueCertificate::FileFilter();
    request.defaultSuffix = CIssueCertificate::DefaultExtension();
    m_context.log.Comment(ids::kLoadingCertificateData);
    const QString fileName = ShowFileDialog(request);
    if (fileName.isEmpty())
        return false;

    // Read once, so that the verdict and the wording of the expiry notice rest on the same moment.
    const std::int64_t now = std::time(nullptr);
    // The path is passed in the file system's encoding, while the messages below use the name as
    // UTF-8.
    CertificateCheck check = CheckCertificate(QFile::encodeName(fileName).toStdString(), CurrentCertificateKey(),
                                              CurrentMachineIdentity(m_context.cpu), now);
    switch (check.verdict) {
    case CertificateVerdict::Unreadable: {
        const std::string text = CertificateReadFailureText(check.fileStatus, fileName.toStdString());
        // The log gets just the first line of the message, with the file name after it. A message
        // without a line break is taken whole, since substr accepts npos as its length.
        m_context.log.Text(text.substr(0, text.find('\n')) + " " + fileName.toStdString());
        ShowMessageBox({this, QString::fromStdString(text), QMessageBox::Critical});
        return false;
    }
    case CertificateVerdict::OtherMachine:
        ShowMessageBox(
            {this, QString::fromStdString(LoadString(ids::kCertificateNotValidHere)), QMessageBox::Critical});
        return false;
    case CertificateVerdict::Valid:
    case CertificateVerdict::Expired: break;
    }

    // Reached by expired certificates too: they get this entry and then the text of the expiry
    // notice.
    m_context.log.Comment(ids::kCertificateValid);
    // Moves the certificate alone out of the result; the verdict is still read on the next line.
    m_certificate = std::move(check.certificate);
    m_expired = check.verdict == CertificateVerdict::Expired;
    if (m_expired) {
        m_expiredNotice = ExpiredNoticeText(m_certificate.issueTime, now);
        m_context.log.Text(m_expiredNotice);
    }
    ShowCertificate();
    m_shown = true;
    return true;
}

// Needs m_certificate, m_expired and m_expiredNotice to be set already. The labels' "N/A" from the
// constructor is replaced even by an empty field.
void CCertificationDialog::ShowCertificate()
{
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        CLabel* value = m_values[i];
        value->SetValueLook().SetBkColor(QColor(255, 255, 240));
        const QString text = QString::fromStdString(m_certificate.*CertificateRows()[i].field);
        value->setText(text);  // elided with the whole text as tooltip when too wide
    }
    m_comments->setPlainText(CommentsForEdit(m_certificate.comments));
    m_notice->setText(ExpiredNotice());
    m_notice->setVisible(m_expired);
    PlaceButtons(m_expired);
}

// A cancel or refusal also returns Accepted, so the result does not tell a caller whether a
// certificate was shown.
int CCertificationDialog::exec()
{
    if (!OpenAndCheck())
        return QDialog::Accepted;
    return QDialog::exec();
}

QString CCertificationDialog::ExpiredNotice() const
{
    return m_expired ? QString::fromStdString(m_expiredNotice) : QString();
}

// The report is dated at the time of printing, whereas the expiry notice keeps the text made when
// the file was checked. An unexpired certificate passes an empty notice.
void CCertificationDialog::Print(CPrinter& printer) const
{
    Report report = CertificateReport(m_certificate, std::time(nullptr), m_expired ? m_expiredNotice : std::string());
    PrintReport(printer, report);
}

void CCertificationDialog::OnPrint()
{
    QPrinter device(QPrinter::HighResolution);
    PresetPdfFile(device, QStringLiteral("Stovix Certificate.pdf"));
    QPrintDialog dialog(&device, this);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Made after the dialog is accepted, because the dialog stores the chosen printer and page
    // settings in `device`.
    CPrinter printer(device);
    Print(printer);
}

}  // namespace stovix
