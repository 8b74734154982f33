/*
 * Offers an update check and a form that saves a support request as a text file. The contact
 * fields start from the settings record and are written back one at a time when they lose focus,
 * while the comments go to a process-wide string. Submitting reads the widgets directly, adds the
 * processor data and the log, and writes the result to the file the user picked. Failures to start
 * the updater or to save the file are reported in a message box.
 */
#include "gui/support/TabLiveSupport.h"

#include "core/cpu/ProcessorInfo.h"
#include "core/settings/AppSettings.h"
#include "gui/app/Assets.h"
#include "gui/kit/ButtonST.h"
#include "gui/kit/DialogUnits.h"
#include "gui/kit/MessageBox.h"
#include "gui/support/PrivacyStatementDlg.h"
#include "gui/support/SupportBundle.h"
#include "platform/File.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/Shell.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace stovix {
namespace {

constexpr const char* kProfileSection = "Stovix";

// Returns an empty string when the user cancels, which OnSubmit takes as the sign to stop.
QString AskWhereToSave(QWidget* parent)
{
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Save the support request"),
                                        QDir::home().filePath(QStringLiteral("Stovix support request.txt")),
                                        QStringLiteral("Text files (*.txt);;All files (*)"));
}

}  // namespace

// The file chooser is held as a replaceable callable, with the ordinary save dialog as its initial
// value.
CTabLiveSupport::CTabLiveSupport(const AppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_chooseFile(AskWhereToSave)
{
    setFont(DialogUnits::DialogFont());
    // Built from the widget's font, so the dialog font has to be set first; the positions below
    // scale with it.
    const DialogUnits units(font());
    InitAssets();

    const auto label = [&](const QString& text, int x, int y, int width, int height = 8) {
        auto* l = new QLabel(text, this);
        units.Place(l, x, y, width, height);
        return l;
    };
    const auto picture = [&](const char* file, int x, int y) {
        auto* l = new QLabel(this);
        l->setPixmap(QPixmap(QString::fromLatin1(file)));
        units.Place(l, x, y, 20, 20);
    };
    const auto lineEdit = [&](int id, int y) {
        auto* edit = new QLineEdit(this);
        SetControlId(edit, id);
        units.Place(edit, 66, y, 155, 12);
        // The filter lets the tab see when the field loses focus, which is the moment its text is
        // stored.
        edit->installEventFilter(this);
        return edit;
    };

    auto* update = new QGroupBox(QStringLiteral("Auto Update"), this);
    units.Place(update, 3, 3, 294, 41);
    picture(":/stovix/update.png", 10, 15);
    label(QStringLiteral("Check for a newer version of Stovix"), 36, 21, 150);
    auto* check = new QPushButton(QStringLiteral("&Check for Updates"), this);
    SetControlId(check, 1076);
    units.Place(check, 206, 18, 82, 14);
    connect(check, &QPushButton::clicked, this, &CTabLiveSupport::OnCheckForUpdates);

    auto* contact = new QGroupBox(QStringLiteral("Contact Stovix's support team"), this);
    units.Place(contact, 3, 53, 294, 143);
    label(QStringLiteral("Email address:"), 10, 67, 54);
    m_emailEdit = lineEdit(1045, 65);
    label(QStringLiteral("First name:"), 10, 83, 54);
    m_firstNameEdit = lineEdit(1046, 81);
    label(QStringLiteral("Last name:"), 10, 99, 54);
    m_lastNameEdit = lineEdit(1047, 97);

    auto* submit = new QPushButton(QStringLiteral("&Submit"), this);
    SetControlId(submit, 1049);
    units.Place(submit, 232, 65, 56, 14);
    connect(submit, &QPushButton::clicked, this, &CTabLiveSupport::OnSubmit);
    picture(":/stovix/submit.png", 250, 84);

    // The template's "&&" stands for one ampersand; this label has no mnemonic.
    label(QStringLiteral("Additional info & comments:"), 10, 116, 150);
    m_comments = new QPlainTextEdit(this);
    SetControlId(m_comments, 1048);
    m_comments->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The Tab key moves on to the next control instead of typing a tab character, and leaving the
    // box this way also stores the comments.
    m_comments->setTabChangesFocus(true);
    units.Place(m_comments, 10, 126, 278, 64);
    m_comments->installEventFilter(this);

    m_privacy = new CButtonST(QStringLiteral("Click here to view our privacy statement"), this);
    SetControlId(m_privacy, 1079);
    m_privacy->SetFlat(true);
    m_privacy->DrawBorder(false);
    m_privacy->SetBtnCursor(Qt::PointingHandCursor);
    // Drawn as a link: the link colour of the palette while the mouse is away, the ordinary text
    // colour while it is over the button.
    m_privacy->SetColor(CButtonST::ColorFgOut, palette().color(QPalette::Link));
    m_privacy->SetColor(CButtonST::ColorFgIn, palette().color(QPalette::WindowText));
    units.Place(m_privacy, 60, 198, 180, 10);
    connect(m_privacy, &CButtonST::clicked, this, &CTabLiveSupport::OnPrivacyStatement);

    // The edits show the stored contact details.
    const AppSettings& settings = m_context.settings;
    m_email = QString::fromStdString(settings.Email);
    m_firstName = QString::fromStdString(settings.FirstName);
    m_lastName = QString::fromStdString(settings.LastName);
    // Filling the edits stores nothing and announces nothing, because saving depends on the loss
    // of focus and not on a change of text.
    m_emailEdit->setText(m_email);
    m_firstNameEdit->setText(m_firstName);
    m_lastNameEdit->setText(m_lastName);
}

void CTabLiveSupport::ReadFields()
{
    m_email = m_emailEdit->text();
    m_firstName = m_firstNameEdit->text();
    m_lastName = m_lastNameEdit->text();
}

// Stores a field when the focus leaves it, so typing does not touch the settings at every key.
// Other events pass through untouched.
bool CTabLiveSupport::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        AppSettings& settings = m_context.settings;
        if (watched == m_comments) {
            TheSupportComments() = m_comments->toPlainText().toStdString();
        } else if (watched == m_emailEdit || watched == m_firstNameEdit || watched == m_lastNameEdit) {
            // All three members are refreshed, but only the field that lost focus goes to the
            // record. Leaving the first name, for example, sets FirstName and leaves Email and
            // LastName as they were.
            ReadFields();
            if (watched == m_emailEdit)
                settings.Email = m_email.toStdString();
            else if (watched == m_firstNameEdit)
                settings.FirstName = m_firstName.toStdString();
            else
                settings.LastName = m_lastName.toStdString();
            // Announced after the record is updated, so listeners read the new value. Comments are
            // not part of the settings and announce nothing.
            emit m_context.events.SettingsChanged();
        }
    }
    // The event is handed on rather than consumed, since the edit needs its own FocusOut handling,
    // such as hiding the cursor.
    return QWidget::eventFilter(watched, event);
}

void CTabLiveSupport::OnCheckForUpdates()
{
    // A missing entry becomes an empty string, so it is treated like a blank one: the user gets
    // the package manager message and no program is started.
    const std::string updater =
        CProfile(CProfile::DefaultPath()).GetString(kProfileSection, kUpdaterEntry).value_or(std::string());
    if (updater.empty()) {
        MessageBoxRequest box;
        box.parent = this;
        box.text = QString::fromLatin1(kPackageManagerUpdates);
        box.icon = QMessageBox::Information;
        ShowMessageBox(box);
        return;
    }
    // The updater runs on its own; nothing waits for it or reads its result.
    const int error = shell::StartProgram(updater);
    if (error != 0)
        ShowMessageBox(
            this, QStringLiteral("Failed to run \"%1\", Error: %2").arg(QString::fromStdString(updater)).arg(error));
}

void CTabLiveSupport::OnPrivacyStatement()
{
    // exec blocks until the statement is closed, so the dialog can live on the stack.
    CPrivacyStatementDlg statement(this);
    statement.exec();
}

void CTabLiveSupport::OnSubmit()
{
    // An unset chooser and a cancelled dialog both end in an empty name, and nothing is read or
    // written.
    const QString target = m_chooseFile ? m_chooseFile(this) : QString();
    if (target.isEmpty())
        return;

    SupportRequest request;
    // Taken from the widgets rather than the settings, so text that no loss of focus has stored
    // yet is still included.
    request.email = m_emailEdit->text().toStdString();
    request.firstName = m_firstNameEdit->text().toStdString();
    request.lastName = m_lastNameEdit->text().toStdString();
    request.comments = m_comments->toPlainText().toStdString();
    const std::filesystem::path logPath = paths::LogFilePath();
    std::string log;
    // A log that cannot be read does not stop the request; the flag makes the text say so in its
    // place.
    const bool logReadable = ReadLogCopy(logPath, log);
    const std::string text = SupportBundleText(request, m_context.cpu, logPath, log, logReadable);

    // encodeName converts the name to the form the file system expects. The result is 0 on
    // success, and any other value is shown as the error number.
    const int error = WriteWholeFile(QFile::encodeName(target).toStdString(), text);
    if (error != 0) {
        ShowMessageBox(this, QStringLiteral("Failed to save \"%1\", Error: %2").arg(target).arg(error));
        return;
    }
    MessageBoxRequest saved;
    saved.parent = this;
    saved.text = QStringLiteral("The support request was saved as \"%1\".").arg(target);
    saved.icon = QMessageBox::Information;
    ShowMessageBox(saved);
}

}  // namespace stovix
