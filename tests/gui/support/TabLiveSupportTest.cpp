/*
 * Drives the support page the way a user does, with focus changes, key presses and clicks, and
 * checks where the input ends up. Contact details go to the process-wide settings and comments to
 * TheSupportComments when the focus leaves their edit, while Submit gathers the current texts, the
 * log and processor details into a file. SetUp puts known values into both stores and TearDown
 * brings the old ones back. Message boxes are recorded, a chooser function replaces the save
 * dialog and a timer closes the modal privacy statement, so nothing waits for a person.
 */
#include "core/cpu/ProcessorInfo.h"
#include "core/settings/AppSettings.h"
#include "gui/app/ProcessContext.h"
#include "gui/kit/ButtonST.h"
#include "gui/kit/DialogUnits.h"
#include "gui/kit/MessageBox.h"
#include "gui/support/PrivacyStatementDlg.h"
#include "gui/support/SupportBundle.h"
#include "gui/support/TabLiveSupport.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace stovix {
namespace {

namespace fs = std::filesystem;

class TabLiveSupportTest : public testing::Test {
protected:
    void SetUp() override
    {
        AppSettings& settings = TheAppSettings();
        // TearDown reads the array back by index, so this order is fixed: e-mail, first name, last
        // name, comments.
        saved = {settings.Email, settings.FirstName, settings.LastName, TheSupportComments()};
        settings.Email = "old@example.org";
        settings.FirstName = "Ada";
        settings.LastName = "Byron";
        TheSupportComments().clear();
        SetMessageBoxHandler([this](const MessageBoxRequest& request) {
            boxes.push_back(request);
            return QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        // The handler refers to this fixture's boxes and must not outlive them.
        SetMessageBoxHandler({});
        AppSettings& settings = TheAppSettings();
        settings.Email = saved[0];
        settings.FirstName = saved[1];
        settings.LastName = saved[2];
        TheSupportComments() = saved[3];
    }

    // The page as a window of its own that has the focus.
    CTabLiveSupport& ShownPage()
    {
        // A further call in the same test builds a new page and then destroys the former one, so
        // pointers obtained from Control before it no longer hold.
        page = std::make_unique<CTabLiveSupport>(process.Context());
        page->show();
        page->activateWindow();
        // A widget gets the keyboard focus only in an active window, and the tests that store on
        // focus loss depend on that.
        EXPECT_TRUE(QTest::qWaitForWindowActive(page.get()));
        return *page;
    }

    // Gives null when the control found is not a T.
    template <typename T>
    T* Control(int id)
    {
        return qobject_cast<T*>(FindControl(page.get(), id));
    }

    // Gives `widget` the focus (the one that had it loses it) and lets the events run.
    static void Focus(QWidget* widget)
    {
        widget->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        EXPECT_TRUE(widget->hasFocus());
    }

    std::array<std::string, 4> saved;
    std::vector<MessageBoxRequest> boxes;
    // Declared before page, so the page is destroyed before the context it was given.
    test::ProcessContext process;
    std::unique_ptr<CTabLiveSupport> page;
    test::TempDir dir;
};

TEST_F(TabLiveSupportTest, EditsShowTheStoredContactDetails)
{
    ShownPage();
    EXPECT_EQ(Control<QLineEdit>(1045)->text(), "old@example.org");
    EXPECT_EQ(Control<QLineEdit>(1046)->text(), "Ada");
    EXPECT_EQ(Control<QLineEdit>(1047)->text(), "Byron");
}

TEST_F(TabLiveSupportTest, EachEditIsStoredWhenTheFocusLeavesIt)
{
    ShownPage();
    AppSettings& settings = TheAppSettings();
    auto* email = Control<QLineEdit>(1045);
    auto* first = Control<QLineEdit>(1046);
    auto* last = Control<QLineEdit>(1047);

    Focus(email);
    QTest::keyClicks(email, "new");
    EXPECT_EQ(settings.Email, "old@example.org");  // not while typing
    // Another edit changed meanwhile is not stored by the e-mail edit's focus loss.
    first->setText("Grace");
    Focus(last);
    EXPECT_EQ(settings.Email, "old@example.orgnew");
    EXPECT_EQ(settings.FirstName, "Ada");

    QTest::keyClick(last, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(last, Qt::Key_Delete);
    Focus(first);
    EXPECT_EQ(settings.LastName, "");  // an empty name is stored as empty

    // The first name still holds "Grace", set by code while another edit had the focus. Leaving
    // the edit stores the text although no key was pressed in it.
    Focus(Control<QPushButton>(1076));
    EXPECT_EQ(settings.FirstName, "Grace");
}

TEST_F(TabLiveSupportTest, CommentsAreKeptWhenTheFocusLeavesThem)
{
    ShownPage();
    auto* comments = Control<QPlainTextEdit>(1048);
    Focus(comments);
    QTest::keyClicks(comments, "first line");
    QTest::keyClick(comments, Qt::Key_Return);  // Enter starts a new line
    QTest::keyClicks(comments, "second & last");
    // Nothing is stored while the comments have the focus. The move to the e-mail edit stores both
    // lines, joined by a single line feed.
    EXPECT_EQ(TheSupportComments(), "");
    Focus(Control<QLineEdit>(1045));
    EXPECT_EQ(TheSupportComments(), "first line\nsecond & last");

    QStringList texts;
    for (const QLabel* label : page->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("Additional info & comments:"));
}

// Without an updater named in the profile, no program is looked for (not even one in the current
// folder): the box says where updates come from.
TEST_F(TabLiveSupportTest, WithoutAnUpdaterSetUpdatesComeFromThePackageManager)
{
    ShownPage();
    {
        // The inner block closes the file before it could be run, as Linux refuses to execute a
        // file that is open for writing. The script would leave its mark in the current folder,
        // which the test makes the same as dir.
        std::ofstream(dir / "Update.exe") << "#!/bin/sh\ntouch started\n";
    }
    fs::permissions(dir / "Update.exe", fs::perms::owner_all);
    const fs::path previous = fs::current_path();
    // The current folder belongs to the whole process, so it is set back right after the click,
    // before a failed ASSERT can end the test.
    fs::current_path(dir.Path());
    Control<QPushButton>(1076)->click();
    fs::current_path(previous);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CTabLiveSupport::kPackageManagerUpdates);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Information);
    // A program started by mistake would run beside the test. The pause gives it time to leave its
    // mark before the absence of that mark is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(dir / "started"));
    EXPECT_EQ(Control<QPushButton>(1076)->text(), "&Check for Updates");
}

TEST_F(TabLiveSupportTest, TheUpdaterTheProfileNamesIsStartedOrItsFailureShown)
{
    // The space in the name shows that the profile's text is run as one program path and not split
    // into words. The script finds its folder through $0, so the mark appears next to it whatever
    // the current folder is.
    const fs::path updater = dir / "my updater";
    {
        std::ofstream(updater) << "#!/bin/sh\ntouch \"$(dirname \"$0\")/started\"\n";
    }
    fs::permissions(updater, fs::perms::owner_all);
    const struct {
        fs::path program;
        std::string box;  // empty: none
    } cases[] = {
        {updater, ""},
        {dir / "missing", "Failed to run \"" + (dir / "missing").string() + "\", Error: 2"},
    };
    for (const auto& c : cases) {
        boxes.clear();
        CProfile profile(CProfile::DefaultPath());
        // Written before the page is built, so the entry is in place whether the page reads it
        // then or on the click.
        ASSERT_TRUE(profile.WriteString("Stovix", CTabLiveSupport::kUpdaterEntry, c.program.string()));
        ShownPage();
        Control<QPushButton>(1076)->click();
        if (c.box.empty()) {
            EXPECT_TRUE(boxes.empty()) << c.program;
            // The mark may appear after click() has returned, so it is looked for up to 500 times,
            // 10 ms apart: five seconds at least before the test gives up.
            for (int i = 0; i < 500 && !fs::exists(dir / "started"); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_TRUE(fs::exists(dir / "started")) << c.program;
        } else {
            ASSERT_EQ(boxes.size(), 1u) << c.program;
            EXPECT_EQ(boxes[0].text.toStdString(), c.box);
            EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
        }
    }
    // SetUp and TearDown do not touch the profile, so the entry is emptied here for tests that
    // expect no updater.
    ASSERT_TRUE(CProfile(CProfile::DefaultPath()).WriteString("Stovix", CTabLiveSupport::kUpdaterEntry, ""));
}

TEST_F(TabLiveSupportTest, PrivacyButtonIsALinkThatShowsTheStatement)
{
    ShownPage();
    CButtonST* privacy = Control<CButtonST>(1079);
    ASSERT_NE(privacy, nullptr);
    EXPECT_EQ(privacy->text(), "Click here to view our privacy statement");
    EXPECT_TRUE(privacy->IsFlat());
    EXPECT_EQ(privacy->cursor().shape(), Qt::PointingHandCursor);

    QString title;
    QStringList texts;
    // The click below does not return while the modal statement is open, so this visit is queued
    // beforehand and runs in the dialog's own event loop. It copies the title and the label texts
    // before it presses button 1, because the dialog may be gone once the click returns.
    QTimer::singleShot(0, page.get(), [&] {
        auto* statement = qobject_cast<CPrivacyStatementDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(statement, nullptr);
        title = statement->windowTitle();
        for (const QLabel* label : statement->findChildren<QLabel*>())
            texts << label->text();
        qobject_cast<QPushButton*>(FindControl(statement, 1))->click();
    });
    privacy->click();
    EXPECT_EQ(title, "Nordvale privacy statement");
    // It says what Submit really does: save a file, send nothing.
    EXPECT_TRUE(texts.contains(CPrivacyStatementDlg::kWhatSubmitDoes));
    // The real place of the log file.
    const QString logLine = QStringLiteral("- A copy of your Log file which is in \"%1\" ")
                                .arg(QString::fromStdString(paths::LogFilePath().string()));
    EXPECT_EQ(CPrivacyStatementDlg::LogFileLine(), logLine);
    EXPECT_TRUE(texts.contains(logLine)) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(logLine.contains(QStringLiteral("/SVX.Log")));
    EXPECT_TRUE(texts.contains("- Your system information(CPU,Ram,OS,etc.)"));
    EXPECT_TRUE(texts.contains("- Informaton that you have entered in the LiveSupport text boxes"));
}

TEST_F(TabLiveSupportTest, SubmitSavesTheRequestWhereTheUserChooses)
{
    ShownPage();
    {
        // Appending keeps what the log already holds, and the inner block closes the stream so
        // that the line is on disk before Submit reads the log.
        std::ofstream(paths::LogFilePath(), std::ios::binary | std::ios::app) << "1  6000  Start\r\n";
    }
    const fs::path target = dir / "request.txt";
    page->SetSaveFileChooser([&](QWidget*) { return QString::fromStdString(target.string()); });
    // The edits are set without a focus change, so the new address is on the page but not in the
    // settings. Finding it in the file shows that Submit takes the texts from the edits.
    Control<QLineEdit>(1045)->setText("someone@example.org");
    Control<QPlainTextEdit>(1048)->setPlainText("It stops after an hour.");
    Control<QPushButton>(1049)->click();

    const std::string text = test::ReadFile(target);
    for (const std::string& part :
         {std::string("Email address: someone@example.org"), std::string("First name: Ada"),
          std::string("It stops after an hour."), std::string("1  6000  Start"), TheProcessorInfo().processorName})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Information);
    // Saving a request stores nothing of its own.
    EXPECT_EQ(TheAppSettings().Email, "old@example.org");
}

TEST_F(TabLiveSupportTest, SubmitCancelledOrUnwritable)
{
    ShownPage();
    // An empty name stands for a cancelled dialog: no file is written and no box appears.
    page->SetSaveFileChooser([](QWidget*) { return QString(); });
    Control<QPushButton>(1049)->click();
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(fs::is_empty(dir.Path()));

    // The parent folder does not exist and Submit does not make it, so the save fails with error
    // number 2 and the box names the full path.
    const fs::path target = dir / "missing folder" / "request.txt";
    page->SetSaveFileChooser([&](QWidget*) { return QString::fromStdString(target.string()); });
    Control<QPushButton>(1049)->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("Failed to save \"%1\", Error: 2").arg(QString::fromStdString(target.string())));
    EXPECT_FALSE(fs::exists(target));
}

// Calls the text builder directly, without a page. An unreadable log becomes a line within the
// text, so the rest of the request is still produced, while ReadLogCopy tells of the same failure
// through its result. The clock of 100.0f shows that the speed is written with two decimals.
TEST(SupportBundle, SaysWhenTheLogCannotBeRead)
{
    SupportRequest request;
    request.email = "a@b.example";
    ProcessorInfo info;
    info.clock = 100.0f;
    const std::string text = SupportBundleText(request, info, "/no/such/SVX.Log", "", false);
    EXPECT_NE(text.find("Running clock speed: 100.00 MHz"), std::string::npos);
    EXPECT_NE(text.find("(the log file could not be read)"), std::string::npos);
    std::string content;
    EXPECT_FALSE(ReadLogCopy("/no/such/SVX.Log", content));
}

}  // namespace
}  // namespace stovix
