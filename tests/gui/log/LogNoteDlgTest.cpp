/*
 * Operates the note dialog by its controls and checks the events that reach the log. A recorder
 * attached to the log before each test collects them, so a test can tell one note from none.
 * Controls are found by id: 1085 is the text field, 1 is OK and 2 is Cancel.
 */
#include "core/log/EventLog.h"
#include "core/log/TraceNote.h"
#include "gui/kit/DialogUnits.h"
#include "gui/log/LogNoteDlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace stovix {
namespace {

// Keeps pointers and not copies, so the events may be looked at only while the log still holds
// them.
struct Recorder : EventLogListener {
    std::vector<const TraceEvent*> events;
    void EventAdded(const TraceEvent& event, int) override { events.push_back(&event); }
};

class LogNoteDlgTest : public testing::Test {
protected:
    void SetUp() override { log.Attach(&recorder); }
    // The recorder is destroyed before the log, so it is detached first and the log is not left
    // pointing at it.
    void TearDown() override { log.Detach(); }

    void Type(const QString& text)
    {
        auto* edit = qobject_cast<QLineEdit*>(FindControl(&dialog, 1085));
        ASSERT_NE(edit, nullptr);
        QTest::keyClicks(edit, text);
    }
    void Press(int id)
    {
        auto* button = qobject_cast<QPushButton*>(FindControl(&dialog, id));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    EventLog log;
    Recorder recorder;
    // Declared after log, which has to exist when the dialog is built on it.
    CLogNoteDlg dialog{log};
};

TEST_F(LogNoteDlgTest, OkLogsTheNoteWithoutTrailingWhiteSpace)
{
    struct Case {
        QString typed;
        std::string logged;
    };
    // White space is cut at the end of the whole line, prefix included. With nothing but blanks
    // typed, the blank after the colon goes too and "Note:" is left, while leading and inner tabs
    // stay.
    const Case cases[] = {
        {QStringLiteral("  a b  "), "Note:   a b"},
        {QString(), "Note:"},
        {QStringLiteral("   "), "Note:"},
        {QStringLiteral("\tdisk\tfull\t"), "Note: \tdisk\tfull"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CLogNoteDlg::NoteText(c.typed).toStdString(), c.logged);

    dialog.show();
    Type(QStringLiteral("  a b  "));
    Press(1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(recorder.events.size(), 1u);
    const TraceEvent& note = *recorder.events[0];
    EXPECT_NE(dynamic_cast<const TraceNote*>(&note), nullptr);
    EXPECT_EQ(note.GetText(), "Note:   a b");
    EXPECT_EQ(note.GetNumber(), TraceEvent::NO_NUMBER);
    EXPECT_EQ(note.GetColor(), (Rgb{0, 125, 0}));
}

TEST_F(LogNoteDlgTest, AnEmptyNoteIsLoggedAsNoteAndAColon)
{
    dialog.show();
    Press(1);
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0]->GetText(), "Note:");
}

TEST_F(LogNoteDlgTest, CancelAndEscapeLogNothing)
{
    dialog.show();
    Type(QStringLiteral("not wanted"));
    Press(2);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // The same dialog is shown a second time, so Escape is tried on a visible window.
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(LogNoteDlgTest, EnterInTheFieldIsOk)
{
    dialog.show();
    Type(QStringLiteral("typed "));
    QTest::keyClick(FindControl(&dialog, 1085), Qt::Key_Return);
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0]->GetText(), "Note: typed");
}

}  // namespace
}  // namespace stovix
