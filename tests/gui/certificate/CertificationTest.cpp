/*
 * Follows a certificate through its life: the issue dialog writes it to a file, the certificate
 * window reads it back, checks it against this computer, shows and prints it, and the tab opens
 * either of the two. The fixture replaces message boxes and file dialogs with handlers that record
 * each request and answer at once, so a test picks its file before it opens a window or presses
 * Save. A listener on the log collects the events, whose order the tests compare. Settings and run
 * state belong to the whole process and are put back or cleared in TearDown.
 */
#include "core/certificate/CertificateFile.h"
#include "core/certificate/CertificateKey.h"
#include "core/certificate/MachineIdentity.h"
#include "core/diagnostic/RunState.h"
#include "core/log/EventLog.h"
#include "core/settings/AppSettings.h"
#include "core/strings/StringTable.h"
#include "gui/app/ProcessContext.h"
#include "gui/certificate/CertificationDialog.h"
#include "gui/certificate/IssueCertificate.h"
#include "gui/certificate/TabCertification.h"
#include "gui/kit/DialogUnits.h"
#include "gui/kit/FileDialog.h"
#include "gui/kit/Label.h"
#include "gui/kit/MessageBox.h"
#include "gui/print/PageScan.h"
#include "gui/print/Printer.h"
#include "gui/print/ShippedFont.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <csignal>
#include <ctime>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace stovix {
namespace {

// Holds its own copy of number and text, so it can be read after the event itself has gone.
struct LoggedEvent {
    int number;
    std::string text;
};

class RecordingListener : public EventLogListener {
public:
    void EventAdded(const TraceEvent& event, int) override { events.push_back({event.GetNumber(), event.GetText()}); }
    std::vector<int> Numbers() const
    {
        // In the order of arrival, so a test can compare the whole sequence and not just look for
        // a number.
        std::vector<int> numbers;
        for (const LoggedEvent& e : events)
            numbers.push_back(e.number);
        return numbers;
    }
    // Public because tests with several cases empty it between them.
    std::vector<LoggedEvent> events;
};

// Runs `answer` on the next modal dialog once its loop is running (gives up after five seconds).
void WhenModal(std::function<void(QWidget*)> answer, int triesLeft = 500)
{
    // The timer has to be started before the click that opens the dialog: the click does not
    // return until the dialog closes, and the dialog's own loop is what fires the timer. A try
    // that finds no dialog starts the next one.
    QTimer::singleShot(10, [answer, triesLeft] {
        if (QWidget* modal = QApplication::activeModalWidget())
            answer(modal);
        else if (triesLeft > 0)
            WhenModal(answer, triesLeft - 1);
    });
}

std::size_t FilesIn(const std::filesystem::path& folder)
{
    // Counts whatever lies directly in the folder, so a leftover temporary file shows up as one
    // too many. A folder that does not exist makes the iterator throw.
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

// Makes writes beyond `bytes` fail (EFBIG) in this process until destroyed.
class CertificationTest : public testing::Test {
protected:
    void SetUp() override
    {
        log.Attach(&listener);
        // Answers OK straight away; a real box would wait for a user.
        SetMessageBoxHandler([this](const MessageBoxRequest& request) {
            boxes.push_back(request);
            return QMessageBox::Ok;
        });
        SetFileDialogHandler([this](const FileDialogRequest& request) {
            fileRequests.push_back(request);
            // Read anew for each request, so a test can choose another file between two windows.
            // An empty name stands for Cancel.
            return chosenFile;
        });
        // The copy has to be made before the two lines below change the name and version. The
        // tests need those two fixed, since the program name in the certificate is made from them.
        savedSettings = TheAppSettings();
        TheAppSettings().ProgramName = AppSettings::kProgramName;
        TheAppSettings().VersionCode = AppSettings::kVersionCode;
    }

    void TearDown() override
    {
        // Both handlers hold a pointer to this fixture, so they have to go before it does.
        SetMessageBoxHandler({});
        SetFileDialogHandler({});
        // The listener is declared after the log and so destroyed before it. Detaching keeps the
        // log from holding a pointer to an object that is gone.
        log.Detach();
        TheAppSettings() = savedSettings;
        ResetRunState();
    }

    // Clears what earlier tests or cases leave behind: times, passes, errors, exceptions and the
    // run's id. It is static and touches only the process-wide state, so it can also be called
    // between the cases of one test.
    static void ResetRunState()
    {
        RunState& run = TheRunState();
        run.Elapsed = OleDateTime();
        run.RanSeconds = 0.0;
        for (auto& passes : run.PassesDone)
            passes = 0;
        for (auto& flag : run.ModuleError)
            flag = false;
        for (auto& flag : run.ModuleException)
            flag = false;
        run.RunId.clear();
    }

    // Starts from the facts of this computer and replaces some of them. The machine comes from the
    // caller, so a test can make a certificate for another computer; the names are fixed, so the
    // expected texts are known. Memory and operating system stay those of this computer. `issued`
    // is in seconds since 1970, and tests subtract from `now` to make an older certificate.
    CCertData Certificate(const MachineIdentity& machine, std::int64_t issued) const
    {
        CertSystemFacts facts =
            CurrentCertSystemFacts(AppSettings::kProgramName, AppSettings::kVersionCode, TheProcessorInfo());
        facts.machine = machine;
        facts.processorName = "AMD Athlon(tm) XP 2000+";
        facts.ownerName = "Ada Lovelace";
        CCertData cert;
        cert.FillFromSystem(facts, static_cast<std::time_t>(issued));
        cert.certifierName = "Grace Hopper";
        cert.certifierEmail = "grace@example.org";
        // Begins with a space and uses \r\n on purpose: the space must survive, and the window
        // shows the line break as \n.
        cert.comments = " Ran twelve hours.\r\nNo errors.";
        return cert;
    }

    AppContext Context() { return process.Context(); }

    void Choose(const std::filesystem::path& file) { chosenFile = QString::fromStdString(file.string()); }

    static QString Text(const QWidget* dialog, int id)
    {
        // A control that does not exist gives null, and both casts then give null as well, so that
        // case also ends at the last line.
        const QWidget* control = FindControl(dialog, id);
        if (const auto* label = qobject_cast<const QLabel*>(control))
            return label->text();
        if (const auto* edit = qobject_cast<const QPlainTextEdit*>(control))
            return edit->toPlainText();
        // Returned in place of an empty string, so a comparison fails with the id in its message
        // even where "" is expected. Line edits end up here too, which is why the tests cast those
        // themselves.
        return QStringLiteral("<no control %1>").arg(id);
    }

    void ExpectNoFieldShown(const CCertificationDialog& dialog, const std::string& what) const
    {
        // After a refusal nothing from the file may remain: the labels say "N/A", the comments are
        // empty, and the certificate the dialog holds equals a new one.
        for (const int id : CCertificationDialog::kValueIds)
            EXPECT_EQ(Text(&dialog, id), "N/A") << what << ", label " << id;
        EXPECT_EQ(Text(&dialog, 1065), "") << what;
        EXPECT_EQ(dialog.Certificate(), CCertData{}) << what;
    }

    bool Logged(int number) const
    {
        const std::vector<int> numbers = listener.Numbers();
        return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
    }

    // The order of the members matters here: `file` is built from `dir`, and `process` is given
    // `log`, so each has to come after what it uses.
    test::TempDir dir;
    std::filesystem::path file = dir / "THIS PC.SVX";
    EventLog log;
    test::ProcessContext process{log};
    RecordingListener listener;
    std::vector<MessageBoxRequest> boxes;
    std::vector<FileDialogRequest> fileRequests;
    QString chosenFile;
    AppSettings savedSettings;
    // The same key for writing and reading, so the tests can make files for the window and read
    // those the issue dialog wrote.
    AesKey key = CurrentCertificateKey();
    // Taken once for each test, so the ages in it are measured from one instant.
    std::int64_t now = std::time(nullptr);
};

// --- The certificate window ---------------------------------------------------------------------

TEST_F(CertificationTest, ACertificateOfThisComputerShowsEveryField)
{
    const CCertData cert = Certificate(CurrentMachineIdentity(TheProcessorInfo()), now - 3600);
    ASSERT_EQ(WriteCertificate(file, cert, key), CertFileStatus::Ok);
    Choose(file);

    CCertificationDialog dialog(Context());
    EXPECT_EQ(dialog.windowTitle(), "Certification");
    ASSERT_TRUE(dialog.OpenAndCheck());
    EXPECT_TRUE(boxes.empty());
    // 6012 and 6014 are logged even when the file dialog is cancelled. 6013 comes last, once the
    // certificate has passed its check, and brings the text compared below.
    EXPECT_EQ(listener.Numbers(), (std::vector<int>{6012, 6014, 6013}));
    EXPECT_EQ(listener.events.back().text, "Certification data is valid");

    ASSERT_EQ(fileRequests.size(), 1u);
    EXPECT_EQ(fileRequests[0].mode, FileDialogRequest::Mode::Open);
    EXPECT_EQ(fileRequests[0].parent, nullptr);
    EXPECT_EQ(fileRequests[0].title, "Select File");
    EXPECT_EQ(fileRequests[0].filter, "Stovix (*.SVX)");
    EXPECT_EQ(fileRequests[0].defaultSuffix, "SVX");

    // Pairs each label's id with the value it must show. The ids do not follow the order of the
    // members, so a mix-up between two labels would be noticed.
    const std::pair<int, std::string> fields[] = {
        {1060, cert.programName},    {1064, cert.ownerName},       {1062, cert.certifierName},
        {1063, cert.certifierEmail}, {1066, cert.issueDateText},   {1061, cert.processorName},
        {1068, cert.totalMemory},    {1067, cert.operatingSystem},
    };
    for (const auto& [id, value] : fields) {
        SCOPED_TRACE(id);
        auto* label = qobject_cast<CLabel*>(FindControl(&dialog, id));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text().toStdString(), value);
        EXPECT_EQ(label->BkColor(), QColor(255, 255, 240));
        EXPECT_EQ(label->TextColor(), QColor(125, 135, 125));
        EXPECT_TRUE(label->font().bold());
        EXPECT_EQ(label->frameShadow(), QFrame::Sunken);
        EXPECT_NE(label->frameShape(), QFrame::NoFrame);
    }
    EXPECT_EQ(Text(&dialog, 1060), "Stovix Pro 3.3 (Lite Edition)");
    // The file holds \r\n, and the text edit gives back \n.
    EXPECT_EQ(Text(&dialog, 1065), " Ran twelve hours.\nNo errors.");
    EXPECT_TRUE(qobject_cast<QPlainTextEdit*>(FindControl(&dialog, 1065))->isReadOnly());
    EXPECT_FALSE(dialog.Expired());
    EXPECT_TRUE(dialog.ExpiredNotice().isEmpty());
}

TEST_F(CertificationTest, AValueWiderThanItsFieldEndsInAnEllipsisWithTheWholeTextAsTooltip)
{
    CCertData cert = Certificate(CurrentMachineIdentity(TheProcessorInfo()), now - 3600);
    // The operating system must be this computer's; the processor name is as long as a name gets.
    cert.processorName = "Oxide Virtual Turin-like Processor with a name as long as brand strings are";
    // The made-up processor name does not lead to a refusal, so the name is shown but plays no
    // part in recognising the computer.
    ASSERT_EQ(WriteCertificate(file, cert, key), CertFileStatus::Ok);
    Choose(file);
    CCertificationDialog dialog(Context());
    ASSERT_TRUE(dialog.OpenAndCheck());

    for (const int id : CCertificationDialog::kValueIds) {
        const auto* field = qobject_cast<CLabel*>(FindControl(&dialog, id));
        ASSERT_NE(field, nullptr);
        // QRect::right() is x + width - 1, so the last column inside a window 400 pixels wide is
        // 399.
        EXPECT_LE(field->geometry().right(), dialog.width() - 1) << id << " stays inside the window";
        // Measured against the space inside the frame, not the whole label.
        const bool tooWide = field->fontMetrics().horizontalAdvance(field->text()) > field->contentsRect().width();
        // The processor name must be too wide. For the other fields it depends on this computer
        // and its fonts, so each is held to whichever rule applies to it.
        if (id == 1061 || tooWide) {
            EXPECT_TRUE(tooWide) << id;
            const std::string text = field->text().toStdString();
            EXPECT_TRUE(field->ShownText().endsWith(QChar(0x2026))) << field->ShownText().toStdString();
            // Without its last character, the ellipsis, the shown text has to be the beginning of
            // the full one.
            EXPECT_TRUE(text.starts_with(field->ShownText().chopped(1).toStdString())) << "the beginning shows";
            EXPECT_EQ(field->ToolTipText().toStdString(), text);
        } else {
            EXPECT_EQ(field->ShownText(), field->text()) << id;
            EXPECT_TRUE(field->ToolTipText().isEmpty()) << id;
        }
    }
}

TEST_F(CertificationTest, TheWindowHasItsCaptionsAndStartsWithNotAvailable)
{
    CCertificationDialog dialog(Context());
    // Compared character by character, so the dots and the spelling have to match the window's
    // texts exactly.
    const QStringList captions = {"Certified with ..................",  "Registered to..................",
                                  "Certified by.....................",  "Certifiers's e-mail ............",
                                  "Certified at......................", "CPU ..............................",
                                  "Total Memory.................",      "Opersating system.........."};
    QStringList shown;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        // Captions carry no object name, which tells them from the labels that show values.
        if (label->objectName().isEmpty() && !label->text().isEmpty())
            shown << label->text();
    }
    for (const QString& caption : captions)
        EXPECT_TRUE(shown.contains(caption)) << caption.toStdString();
    ExpectNoFieldShown(dialog, "before opening");
    EXPECT_EQ(qobject_cast<QPushButton*>(FindControl(&dialog, 1098))->text(), "&Print");
    EXPECT_EQ(qobject_cast<QPushButton*>(FindControl(&dialog, 1))->text(), "OK");
    EXPECT_TRUE(listener.events.empty());  // the window logs when it opens its file
}

TEST_F(CertificationTest, ACertificateWithAnotherNetworkAddressIsRefusedWith122)
{
    MachineIdentity other = CurrentMachineIdentity(TheProcessorInfo());
    // Only the address differs from this computer. The second value is for the case that this
    // computer has the first one, so the two differ on any machine.
    other.networkAddress = other.networkAddress == "0a1b2c3d4e5f" ? "0a1b2c3d4e60" : "0a1b2c3d4e5f";
    ASSERT_EQ(WriteCertificate(file, Certificate(other, now), key), CertFileStatus::Ok);
    Choose(file);

    CCertificationDialog dialog(Context());
    EXPECT_FALSE(dialog.OpenAndCheck());
    ASSERT_EQ(boxes.size(), 1u);
    // Checked twice: against entry 122 of the string table and against the full wording, so a
    // change in the table is noticed as well.
    EXPECT_EQ(boxes[0].text.toStdString(), LoadString(122));
    EXPECT_EQ(boxes[0].text,
              "The certification file is not valid on this computer.\nIf you have changed any "
              "settings,\nyou have to validate it again.\n");
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_FALSE(Logged(6013));
    ExpectNoFieldShown(dialog, "another computer");
}

TEST_F(CertificationTest, FilesThatCannotBeReadAreRefusedWithAMessageAndNoField)
{
    ASSERT_EQ(WriteCertificate(file, Certificate(CurrentMachineIdentity(TheProcessorInfo()), now), key),
              CertFileStatus::Ok);
    // The damaged files are made from one that was written properly, so the damage alone can be
    // the reason for a refusal.
    const std::string good = test::ReadFile(file);
    std::string flipped = good;
    // Turns over one bit of the last byte and leaves the length as it was, so the length cannot
    // give the damage away.
    flipped.back() ^= 0x01;

    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    // An AES block has 16 bytes. The first case takes off exactly that much, while the second ends
    // inside a block: 160 bytes would become 83, which is five blocks and 3 bytes. The last case
    // is plain text that was never a certificate and needs another message than a damaged one.
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() - 16), "damaged"},
        {"cut mid-block", good.substr(0, good.size() / 2 + 3), "damaged"},
        {"damaged last block", flipped, "damaged"},
        {"empty", "", "damaged"},
        {"not a certificate", "[HKEY_CURRENT_USER\\Software]\r\n\"Name\"=\"value\"\r\n", "not a Stovix certificate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto damaged = dir / (std::string(c.name) + ".SVX");
        // The unnamed stream is destroyed at the end of the statement, so the file is written and
        // closed before the dialog reads it.
        std::ofstream(damaged, std::ios::binary) << c.bytes;
        Choose(damaged);
        // Both records pile up over the whole test, so each case starts with empty ones.
        boxes.clear();
        listener.events.clear();

        CCertificationDialog dialog(Context());
        EXPECT_FALSE(dialog.OpenAndCheck());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
        EXPECT_TRUE(boxes[0].text.contains(QString::fromStdString(damaged.string()))) << boxes[0].text.toStdString();
        EXPECT_TRUE(boxes[0].text.contains(QLatin1String(c.says))) << boxes[0].text.toStdString();
        EXPECT_FALSE(Logged(6013));
        ASSERT_FALSE(listener.events.empty());
        // The log names the file as well, not just the message box.
        EXPECT_NE(listener.events.back().text.find(damaged.string()), std::string::npos);
        ExpectNoFieldShown(dialog, c.name);
    }

    // Nothing was ever written under this name. Such a file gets a message of its own and is not
    // called damaged.
    Choose(dir / "gone.SVX");
    boxes.clear();
    CCertificationDialog missing(Context());
    EXPECT_FALSE(missing.OpenAndCheck());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains(QLatin1String("could not be opened")));
    ExpectNoFieldShown(missing, "missing file");
}

TEST_F(CertificationTest, ACertificateOlderThanAMonthIsShownWithANoticeThatItExpired)
{
    // 45 days is more than a month, whatever the length of the month.
    const CCertData cert = Certificate(CurrentMachineIdentity(TheProcessorInfo()), now - 45 * 86400);
    ASSERT_EQ(WriteCertificate(file, cert, key), CertFileStatus::Ok);
    Choose(file);

    CCertificationDialog dialog(Context());
    // An expired certificate is not refused: the check succeeds, no box appears and the fields are
    // filled in. What differs is the notice and the last log entry.
    ASSERT_TRUE(dialog.OpenAndCheck());
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(dialog.Expired());
    EXPECT_EQ(Text(&dialog, 1062).toStdString(), cert.certifierName);
    EXPECT_TRUE(dialog.ExpiredNotice().contains(QLatin1String("has expired")));

    // The label is found by its text, and null is left when none shows the notice.
    QLabel* notice = nullptr;
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text() == dialog.ExpiredNotice())
            notice = label;
    }
    ASSERT_NE(notice, nullptr);
    // The dialog itself was never shown, so isVisible would be false for any label in it. isHidden
    // tells whether this label was hidden by itself.
    EXPECT_FALSE(notice->isHidden());
    EXPECT_EQ(listener.events.back().text, dialog.ExpiredNotice().toStdString());
}

TEST_F(CertificationTest, CancellingTheOpenDialogClosesTheWindowBeforeItIsSeen)
{
    chosenFile.clear();
    CCertificationDialog dialog(Context());
    // Nobody closes the window here, so exec can return only if the dialog ends by itself. The
    // result is Accepted even so.
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(boxes.empty());
    // Without the 6013 that a valid certificate adds.
    EXPECT_EQ(listener.Numbers(), (std::vector<int>{6012, 6014}));
}

// Prints onto a 150-dpi image page and counts the lines of ink below the title's rule.
TEST_F(CertificationTest, PrintingGivesTheFieldsThenTheRuleAndTheFooter)
{
    // An hour and sixty days: one certificate still valid, one expired, whose print-out has the
    // notice as an extra line.
    for (const std::int64_t age : {std::int64_t{3600}, std::int64_t{60 * 86400}}) {
        SCOPED_TRACE(age);
        ASSERT_EQ(WriteCertificate(file, Certificate(CurrentMachineIdentity(TheProcessorInfo()), now - age), key),
                  CertFileStatus::Ok);
        Choose(file);
        CCertificationDialog dialog(Context());
        ASSERT_TRUE(dialog.OpenAndCheck());

        // 8.5 by 11 inches at 150 dots an inch.
        QImage page = test::BlankPage(1275, 1650, 150);
        int titleRule = 0;
        int linesPrinted = 0;
        {
            CPrinter printer(page, test::ShippedPrintFonts());
            dialog.Print(printer);
            EXPECT_FALSE(printer.IsPrinting());
            titleRule = printer.TopMargin() + printer.m_lineHeight;
            // Worked out here because the printer ends with this block, and the ink is examined
            // after it.
            linesPrinted = (printer.m_curY - printer.TopMargin()) / printer.m_lineHeight - 3;
        }
        const QRect red = test::InkBounds(page, page.rect(), test::ExactColour(QColor(255, 0, 0)));
        // The area below is measured from the red rule, so there is no point in going on without
        // one.
        ASSERT_FALSE(red.isEmpty());
        EXPECT_NEAR(red.center().y(), titleRule, 2);
        // Starts right under the rule, so the title and the rule itself are not counted.
        const QRect body(0, red.bottom() + 1, page.width(), page.height() - red.bottom() - 1);
        // Eight fields, the notice when expired, two blank lines, the rule, "This report ..." and
        // "on ...". A text wider than the page (the notice, a long name of this computer's system)
        // takes more than one line.
        const std::size_t bands = test::InkBands(page, body).size();
        // Eight fields, the rule and two footer lines make 11, and the notice makes 12. Longer
        // texts wrap, so this is a lower limit.
        EXPECT_GE(bands, dialog.Expired() ? 12u : 11u);
        // Blank lines move the position on but leave no ink, hence two fewer. With nothing
        // wrapped, a valid certificate takes 8 + 2 + 1 + 2 = 13 lines and shows 11 bands.
        EXPECT_EQ(bands, static_cast<std::size_t>(linesPrinted - 2));
    }
}

// --- Issuing --------------------------------------------------------------------------------------

TEST_F(CertificationTest, TheIssueDialogHasItsControlsAndLogsWhenItOpens)
{
    CIssueCertificate dialog(Context());
    EXPECT_EQ(dialog.windowTitle(), "Issue a certificate...");
    // The constructor logs this one; exec is never called here. The certificate window differs: it
    // logs nothing until it opens its file.
    EXPECT_EQ(listener.Numbers(), std::vector<int>{6008});
    EXPECT_EQ(listener.events[0].text, "Loding Issue certificate dialog..");
    EXPECT_EQ(qobject_cast<QLineEdit*>(FindControl(&dialog, 1061))->text(), "");
    EXPECT_EQ(qobject_cast<QLineEdit*>(FindControl(&dialog, 1062))->text(), "");
    // The comments start as a single space and not as an empty text.
    EXPECT_EQ(Text(&dialog, 1063), " ");
    EXPECT_EQ(qobject_cast<QPushButton*>(FindControl(&dialog, 1064))->text(), "&Save");
    EXPECT_EQ(qobject_cast<QPushButton*>(FindControl(&dialog, 2))->text(), "&Cancel");
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("Certifier's name  ........"));
    EXPECT_TRUE(texts.contains("Certifier's Email  ........"));
    EXPECT_EQ(dialog.findChild<QGroupBox*>()->title(), "Comments");
}

TEST_F(CertificationTest, IssuingWritesACertificateThatTheWindowShows)
{
    // An older file is in the way, so the test also covers replacing one.
    std::ofstream(file) << "an older file of the same name";
    Choose(file);
    TheRunState().RunId = "0f8fad5b-d9cb-469f-a165-70867728950e";  // the run it certifies
    {
        CIssueCertificate dialog(Context());
        qobject_cast<QLineEdit*>(FindControl(&dialog, 1061))->setText("Grace Hopper");
        qobject_cast<QLineEdit*>(FindControl(&dialog, 1062))->setText("grace@example.org");
        qobject_cast<QPlainTextEdit*>(FindControl(&dialog, 1063))->setPlainText(" Burn-in for 7 hours.\nNo errors.");
        // The whole of saving happens inside this click, as the file dialog's handler answers at
        // once. The result can therefore be checked right after it.
        qobject_cast<QPushButton*>(FindControl(&dialog, 1064))->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(dialog.Written());
    }
    EXPECT_TRUE(boxes.empty());
    // 6010 stands where a failed write gives 6011. The entry numbered -1 comes last and ties the
    // file to the run by its id.
    EXPECT_EQ(listener.Numbers(), (std::vector<int>{6008, 6009, 6010, -1}));
    EXPECT_EQ(listener.events.back().text,
              "Certificate " + file.string() + " is for run 0f8fad5b-d9cb-469f-a165-70867728950e");
    ASSERT_EQ(fileRequests.size(), 1u);
    EXPECT_EQ(fileRequests[0].mode, FileDialogRequest::Mode::Save);
    EXPECT_EQ(fileRequests[0].parent, nullptr);
    EXPECT_EQ(fileRequests[0].title, "Select File");
    EXPECT_EQ(fileRequests[0].filter, "Stovix (*.SVX)");
    EXPECT_EQ(fileRequests[0].defaultSuffix, "SVX");
    EXPECT_FALSE(fileRequests[0].confirmOverwrite);

    // Read directly from the file, so what was stored is checked apart from how the window shows
    // it.
    const CertReadResult read = ReadCertificate(file, key);
    ASSERT_EQ(read.status, CertFileStatus::Ok);
    EXPECT_EQ(read.certificate.certifierName, "Grace Hopper");
    EXPECT_EQ(read.certificate.certifierEmail, "grace@example.org");
    // The line break typed as \n is stored as \r\n.
    EXPECT_EQ(read.certificate.comments, " Burn-in for 7 hours.\r\nNo errors.");
    EXPECT_EQ(read.certificate.programName, "Stovix Pro 3.3 (Lite Edition)");
    EXPECT_EQ(read.certificate.formatValue, -322);
    // The dialog takes the time itself, a little after `now`, so a minute is allowed.
    EXPECT_NEAR(static_cast<double>(read.certificate.issueTime), static_cast<double>(now), 60.0);
    EXPECT_TRUE(SameMachine(read.certificate, CurrentMachineIdentity(TheProcessorInfo())));
    // The new file replaced the old one, and no temporary file was left beside it.
    EXPECT_EQ(FilesIn(dir.Path()), 1u);

    // Closes the circle: what the issue dialog wrote, the certificate window accepts and shows.
    CCertificationDialog window(Context());
    ASSERT_TRUE(window.OpenAndCheck());
    EXPECT_EQ(Text(&window, 1062), "Grace Hopper");
    EXPECT_EQ(Text(&window, 1063), "grace@example.org");
    EXPECT_EQ(Text(&window, 1065), " Burn-in for 7 hours.\nNo errors.");
    EXPECT_FALSE(window.Expired());
}

TEST_F(CertificationTest, CancellingTheSaveDialogWritesNothing)
{
    chosenFile.clear();
    CIssueCertificate dialog(Context());
    qobject_cast<QPushButton*>(FindControl(&dialog, 1064))->click();
    // Accepted also after a cancel, so the result does not tell whether a certificate exists.
    // Written() does.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.Written());
    EXPECT_EQ(listener.Numbers(), (std::vector<int>{6008, 6009}));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(FilesIn(dir.Path()), 0u);
}

TEST_F(CertificationTest, AFileThatCannotBeCreatedGives6011)
{
    // The folder does not exist, so the file cannot even be created.
    Choose(dir / "no such folder" / "PC.SVX");
    CIssueCertificate dialog(Context());
    qobject_cast<QPushButton*>(FindControl(&dialog, 1064))->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // 6011 takes the place of 6010, and the dialog closes all the same.
    EXPECT_EQ(listener.Numbers(), (std::vector<int>{6008, 6009, 6011}));
    EXPECT_EQ(listener.events.back().text, "An error occured while writing certification data");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "An error occured while writing certification data");
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
}

TEST_F(CertificationTest, AWriteThatFailsAfterOpeningIsReportedAndLeavesNoFile)
{
    Choose(file);
    CIssueCertificate dialog(Context());
    {
        // Set after the dialog is built and lifted right after the click, as the limit holds for
        // the whole process and would hit other files too.
        test::FileSizeLimit limit(16);  // the file opens, the write stops after a block
        qobject_cast<QPushButton*>(FindControl(&dialog, 1064))->click();
    }
    EXPECT_FALSE(dialog.Written());
    EXPECT_EQ(listener.Numbers(), (std::vector<int>{6008, 6009, 6011}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    // Begins like the message for a file that cannot be created, then adds what went wrong and
    // which file it was.
    EXPECT_TRUE(boxes[0].text.startsWith("An error occured while writing certification data"));
    EXPECT_TRUE(boxes[0].text.contains(QLatin1String("could not be written completely")));
    EXPECT_TRUE(boxes[0].text.contains(QString::fromStdString(file.string())));
    EXPECT_EQ(FilesIn(dir.Path()), 0u);  // neither the certificate nor a temporary file
}

// --- The tab --------------------------------------------------------------------------------------

TEST_F(CertificationTest, TheTabShowsItsTextsAndButtons)
{
    CTabCertification tab(Context());
    QStringList texts;
    for (const QLabel* label : tab.findChildren<QLabel*>())
        texts << label->text();
    // The label's text has to match as a whole, down to the double spaces inside it.
    EXPECT_TRUE(
        texts.contains("A \"Stovix\" certificate is a digital signature, which verifies stability of a "
                       "system has been tested by Stovix and is stable under hard conditions."));
    EXPECT_TRUE(
        texts.contains("Note: A Stovix certificate is only validate on the computer which it has been "
                       "issued.  A certificate is only valid for a period of one month. After that period "
                       "it will be invalid."));
    EXPECT_TRUE(
        texts.contains("Note: You can only issue a certificate if the system has been fully tested by "
                       "Stovix for at least 6 Hours, with Smart detect on."));
    QStringList groups;
    for (const QGroupBox* group : tab.findChildren<QGroupBox*>())
        groups << group->title();
    // The list is not sorted, so the order of the two groups counts as well.
    EXPECT_EQ(groups, (QStringList{"Validate a certificate", "Issue a certificate"}));
    EXPECT_EQ(qobject_cast<QPushButton*>(FindControl(&tab, 1058))->text(), "&Validate a certificate");
    EXPECT_EQ(qobject_cast<QPushButton*>(FindControl(&tab, 1059))->text(), "&Issue a certificate");
    int icons = 0;
    for (const QLabel* label : tab.findChildren<QLabel*>())
        icons += label->pixmap().isNull() ? 0 : 1;
    // Labels that show only text have a null pixmap and add 0.
    EXPECT_EQ(icons, 3);
}

TEST_F(CertificationTest, TheIssueButtonRefusesUntilASixHourRunInSmartModeWithoutErrors)
{
    // `elapsed` is given in days, so an hour is 1/24.
    constexpr double kHour = 1.0 / 24.0;
    struct Case {
        const char* name;
        double elapsed;
        bool smartMode;
        int erroredSlot;  // -1 for none
        bool eligible;
    };
    const Case cases[] = {
        {"5:59", 6 * kHour - kHour / 60, true, -1, false},
        {"6:00", 6 * kHour, true, -1, true},
        {"30:00", 30 * kHour, true, -1, true},
        {"6:00, smart mode off", 6 * kHour, false, -1, false},
        {"30:00 after a module error", 30 * kHour, true, 5, false},
    };
    // One tab serves all the cases, so the conditions have to be judged at the click and not when
    // the tab is built.
    CTabCertification tab(Context());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRunState();
        // Days to seconds: 6:00 gives 0.25 * 86400 = 21600, just enough, and 5:59 gives 21540, a
        // minute short.
        TheRunState().RanSeconds = c.elapsed * 86'400;
        // Each tested slot gets a pass in all the cases, so a refusal can come only from the time,
        // smart mode or the error.
        for (int slot : kTestedSlots)
            TheRunState().PassesDone[static_cast<std::size_t>(slot)] = 1;
        TheAppSettings().SmartMode = c.smartMode;
        if (c.erroredSlot >= 0)
            TheRunState().ModuleError[static_cast<std::size_t>(c.erroredSlot)] = true;
        listener.events.clear();
        boxes.clear();

        bool issueShown = false;
        // Set up only when a dialog is expected. Otherwise the timer would go on trying for up to
        // five seconds, reach into the next case and write to an issueShown that no longer exists.
        if (c.eligible) {
            WhenModal([&issueShown](QWidget* modal) {
                auto* issue = qobject_cast<CIssueCertificate*>(modal);
                issueShown = issue != nullptr;
                if (issue)
                    issue->reject();
            });
        }
        qobject_cast<QPushButton*>(FindControl(&tab, 1059))->click();
        EXPECT_EQ(issueShown, c.eligible);
        if (c.eligible) {
            EXPECT_TRUE(boxes.empty());
            // Logged by the issue dialog as it is built, so just one dialog was opened.
            EXPECT_EQ(listener.Numbers(), std::vector<int>{6008});
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
            EXPECT_EQ(boxes[0].text,
                      "Stovix cannot issue a certificate for this computer\nIt has to be runned "
                      "without any error(s) for at least 6 hours\nwith \"Smart mode\" enabled");
            // A refusal leaves no entry in the log; the warning box is its only sign.
            EXPECT_TRUE(listener.events.empty());
        }
    }
}

TEST_F(CertificationTest, TheValidateButtonOpensTheCertificateWindow)
{
    ASSERT_EQ(WriteCertificate(file, Certificate(CurrentMachineIdentity(TheProcessorInfo()), now), key),
              CertFileStatus::Ok);
    Choose(file);
    CTabCertification tab(Context());
    QString shownProgram;
    WhenModal([&shownProgram](QWidget* modal) {
        if (auto* window = qobject_cast<CCertificationDialog*>(modal)) {
            // Read while the window is open, since the test has no hold on it once the click has
            // returned.
            shownProgram = Text(window, 1060);
            // Closes the window, without which the click below would not return.
            window->accept();
        }
    });
    qobject_cast<QPushButton*>(FindControl(&tab, 1058))->click();
    EXPECT_EQ(shownProgram, "Stovix Pro 3.3 (Lite Edition)");
    EXPECT_EQ(listener.Numbers(), (std::vector<int>{6012, 6014, 6013}));
}

TEST(FileDialogTest, TheDefaultSuffixIsAddedOnlyToANameWithoutOne)
{
    // A name without a suffix gets a dot and the default one.
    EXPECT_EQ(WithDefaultSuffix("/home/ada/pc", "SVX"), "/home/ada/pc.SVX");
    EXPECT_EQ(WithDefaultSuffix("/home/ada/pc.SVX", "SVX"), "/home/ada/pc.SVX");
    // The case of the letters does not matter, and the suffix stays as it was typed.
    EXPECT_EQ(WithDefaultSuffix("/home/ada/pc.svx", "SVX"), "/home/ada/pc.svx");
    // A dot in a folder's name does not count as a suffix of the file.
    EXPECT_EQ(WithDefaultSuffix("/home/ada.d/pc", "SVX"), "/home/ada.d/pc.SVX");
    // An empty name means that the dialog was cancelled. With a suffix added it would look like a
    // chosen file.
    EXPECT_EQ(WithDefaultSuffix("", "SVX"), "");
}

}  // namespace
}  // namespace stovix
