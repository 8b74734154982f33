/*
 * Checks the list of log rows: colours, scrolling, selection and its behaviour when another thread
 * logs. Each test adds events to a log that the list follows and reads the rows back from the
 * list. Events added on the window's thread are there at once; those from a worker appear only
 * when the window's thread handles its events.
 */
#include "core/log/EventLog.h"
#include "core/log/TraceComment.h"
#include "core/log/TraceError.h"
#include "core/log/TraceNote.h"
#include "gui/log/TraceList.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <thread>

namespace stovix {
namespace {

// The list is declared after the log it follows and so is destroyed before it. Its small fixed
// size makes scrolling easy to bring about.
class TraceListTest : public testing::Test {
protected:
    void SetUp() override
    {
        list.resize(400, 120);
        list.show();
        list.Follow(log);
    }
    // Returns the index the log gave the event, which the worker test uses to check the order.
    int Add(const std::string& text) { return log.AddEvent(std::make_unique<TraceComment>(-1, text)); }

    EventLog log;
    CTraceList list;
};

TEST_F(TraceListTest, RowsTakeTheirKindsColourAndSelectionColours)
{
    log.AddEvent(std::make_unique<TraceComment>(-1, "comment"));
    log.AddEvent(std::make_unique<TraceNote>(-1, "Note: x"));
    log.AddEvent(std::make_unique<TraceError>(10000, 10000));
    ASSERT_EQ(list.RowCount(), 3);
    EXPECT_EQ(list.LookOf(0).text, QColor(100, 100, 200));
    EXPECT_EQ(list.LookOf(1).text, QColor(0, 125, 0));
    EXPECT_EQ(list.LookOf(2).text, QColor(128, 0, 0));

    list.activateWindow();
    list.setFocus();
    list.SetSelected(1, true);
    const QPalette& p = list.palette();
    // The window system may refuse the focus, so the focused colour is checked only when the list
    // really has it.
    if (list.hasFocus()) {
        EXPECT_EQ(list.LookOf(1).background, p.color(QPalette::Active, QPalette::Highlight));
    }
    list.clearFocus();
    EXPECT_EQ(list.LookOf(1).background, p.color(QPalette::Button));
    EXPECT_EQ(list.LookOf(1).text, p.color(QPalette::ButtonText));
    EXPECT_EQ(list.LookOf(0).background, p.color(QPalette::Base));
}

TEST_F(TraceListTest, FollowsTheNewestRowOnlyWhenTheEndIsInView)
{
    const int visible = list.VisibleRowCount();
    // Three times as many rows as fit, so the list has to scroll to keep the end in view.
    for (int i = 0; i < visible * 3; ++i)
        Add("row " + std::to_string(i));
    // The end stayed in view all along: the newest row is the last visible one.
    EXPECT_EQ(list.TopIndex(), list.RowCount() - visible);

    list.verticalScrollBar()->setValue(0);
    Add("while scrolled up");
    EXPECT_EQ(list.TopIndex(), 0);

    list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
    Add("back at the end");
    EXPECT_EQ(list.TopIndex(), list.RowCount() - visible);
}

TEST_F(TraceListTest, HorizontalExtentGrowsWithTheWidestRowOnly)
{
    Add("short");
    const int narrow = list.WidestRow();
    // Far wider than the 400 pixels of the list, which is what gives the horizontal bar a range.
    Add(std::string(300, 'W'));
    const int wide = list.WidestRow();
    EXPECT_GT(wide, narrow);
    Add("short again");
    EXPECT_EQ(list.WidestRow(), wide);
    EXPECT_GT(list.horizontalScrollBar()->maximum(), 0);
}

TEST_F(TraceListTest, ExtendedSelectionWithClicksAndKeys)
{
    for (int i = 0; i < 5; ++i)
        Add("row " + std::to_string(i));
    // With row 0 at the top, a row's middle is at row * h + h / 2; for a height of 16, row 3 is
    // clicked at 56.
    list.verticalScrollBar()->setValue(0);
    const int h = list.RowHeight();
    auto click = [&](int row, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, QPoint(20, row * h + h / 2));
    };
    click(1);
    EXPECT_EQ(list.SelectedRows(), (std::vector<int>{1}));
    // Shift extends from the row clicked last without it, so 1 to 3 are selected; Control then
    // takes out row 2 alone.
    click(3, Qt::ShiftModifier);
    EXPECT_EQ(list.SelectedRows(), (std::vector<int>{1, 2, 3}));
    click(2, Qt::ControlModifier);
    EXPECT_EQ(list.SelectedRows(), (std::vector<int>{1, 3}));
    click(0);
    // One key goes to the viewport and one to the list itself; both must extend the selection from
    // row 0, to row 2 in the end.
    QTest::keyClick(list.viewport(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&list, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(list.SelectedRows(), (std::vector<int>{0, 1, 2}));
    QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(list.SelectedRows().size(), 5u);
}

TEST_F(TraceListTest, WorkerLoggingNeverWaitsForTheWindowAndKeepsOrder)
{
    // The window's thread is busy (in this test body) while the worker logs: the worker must
    // finish on its own, and the rows arrive, in log order, once events are handled.
    std::vector<int> indexes;
    std::thread worker([&] {
        for (int i = 0; i < 500; ++i)
            indexes.push_back(Add("worker " + std::to_string(i)));
    });
    // No events are handled while waiting here, so a worker that needed the window's thread would
    // never finish. After the join, indexes can be read without a lock.
    worker.join();
    EXPECT_EQ(list.RowCount(), 0);
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(indexes[static_cast<std::size_t>(i)], i);

    QApplication::processEvents();
    ASSERT_EQ(list.RowCount(), 500);
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(list.Event(i)->GetText(), "worker " + std::to_string(i));
}

}  // namespace
}  // namespace stovix
