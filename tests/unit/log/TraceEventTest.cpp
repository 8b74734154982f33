/*
 * Checks how log events turn into text: the formatted log line, the number text, and the colour
 * and message of each of three event kinds. The table-driven test builds a FixedComment, whose
 * base constructor takes the sequence and thread directly, so the expected lines can be written
 * out in full. The remaining tests build events through the ordinary constructors and look at what
 * those fill in.
 */
#include "core/log/TraceComment.h"
#include "core/log/TraceError.h"
#include "core/log/TraceNote.h"
#include "core/strings/StringTable.h"

#include <gtest/gtest.h>

namespace stovix {
namespace {

// An event with a chosen sequence number and thread id.
struct FixedComment : TraceComment {
    FixedComment(int number, std::string text, std::int32_t sequence, std::uint32_t thread)
        : TraceComment(number, std::move(text), sequence, thread)
    {
    }
};

struct LineCase {
    std::int32_t sequence;
    int number;
    std::uint32_t thread;
    const char* text;
    const char* line;
    const char* numberText;
};

class LogLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(LogLineTest, FormatsSequenceNumberThreadAndText)
{
    const LineCase& c = GetParam();
    const FixedComment event(c.number, c.text, c.sequence, c.thread);
    EXPECT_EQ(event.FormatLine(), c.line);
    EXPECT_EQ(event.GetNumberText(), c.numberText);
}

// The sequence takes at least six digits and grows past 999999, and the thread is eight lower-case
// hex digits, so 0xABCDEF prints as 00abcdef. Number 7 is padded to 0007 in the line but stays 7
// in the number text. Number -1 leaves six blanks, the width of "6069  ", which keeps the thread
// column aligned.
INSTANTIATE_TEST_SUITE_P(
    Lines, LogLineTest,
    testing::Values(LineCase{0, -1, 0x4d8, "free text", "000000|       000004d8 free text", ""},
                    LineCase{42, 6069, 0x4d8, "Quick Sort", "000042| 6069  000004d8 Quick Sort", "6069  "},
                    LineCase{7, 7, 0, "", "000007| 0007  00000000 ", "7  "},
                    LineCase{999999, 10000, 0xffffffff, "x", "999999| 10000  ffffffff x", "10000  "},
                    LineCase{1000000, -1, 0xABCDEF, "big", "1000000|       00abcdef big", ""},
                    LineCase{1234567, 6002, 1, "two\nlines", "1234567| 6002  00000001 two\nlines", "6002  "}));

TEST(TraceEventTest, KindsHaveTheirColoursAndTexts)
{
    const TraceComment comment(ids::kSettingThreadPriority, ids::kSettingThreadPriority, TraceComment::FromString{});
    const TraceError error(ids::kCriticalException, ids::kCriticalException);
    const TraceNote note(TraceEvent::NO_NUMBER, "Note: hello");

    EXPECT_EQ(comment.GetColor(), (Rgb{100, 100, 200}));
    EXPECT_EQ(error.GetColor(), (Rgb{128, 0, 0}));
    EXPECT_EQ(note.GetColor(), (Rgb{0, 125, 0}));

    EXPECT_EQ(comment.GetText(), "Setting thread priority");
    EXPECT_EQ(error.GetText(), LoadString(ids::kCriticalException));
    EXPECT_EQ(note.GetText(), "Note: hello");
    EXPECT_EQ(note.GetNumber(), -1);
    EXPECT_EQ(comment.GetLineCount(), 1);
}

TEST(TraceEventTest, UnknownStringGivesEmptyTextButKeepsNumber)
{
    const TraceError error(4242, 4242);
    EXPECT_EQ(error.GetText(), "");
    EXPECT_EQ(error.GetNumber(), 4242);
}

TEST(TraceEventTest, AnEventIsUnnumberedUntilTheLogNumbersIt)
{
    const TraceComment a(-1, "a");
    const TraceError b(1, 1);
    const TraceNote c(-1, "c");
    // The number given to the constructor is not the sequence: b carries number 1 and still
    // reports kUnnumbered.
    for (const TraceEvent* event :
         {static_cast<const TraceEvent*>(&a), static_cast<const TraceEvent*>(&b), static_cast<const TraceEvent*>(&c)})
        EXPECT_EQ(event->GetSequence(), TraceEvent::kUnnumbered);
}

}  // namespace
}  // namespace stovix
