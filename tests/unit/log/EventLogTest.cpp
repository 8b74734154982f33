/*
 * Tests EventLog with a log file in a temporary folder and a listener that records what it is
 * told, then the trimming of the log file at startup. AddEvent numbers the event, writes its line
 * if a file name is set, and passes it to the attached list, returning its index there or -1
 * without a list. File and list do not depend on each other: either may be missing or fail while
 * the other goes on.
 */
#include "core/log/EventLog.h"
#include "core/log/LogFile.h"
#include "core/log/TraceComment.h"
#include "core/log/TraceError.h"
#include "core/log/TraceNote.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

namespace stovix {
namespace {

// Keeps each line and index in the order of the calls. It has no lock of its own, so the test with
// several threads relies on the log calling it for one event at a time.
struct RecordingList : EventLogListener {
    std::vector<std::string> lines;
    std::vector<int> indexes;
    void EventAdded(const TraceEvent& event, int index) override
    {
        lines.push_back(event.FormatLine());
        indexes.push_back(index);
    }
};

// Returns only lines closed by CR LF. Text after the last one is left out and fails the check
// below: "a\r\nb" gives "a" and a failure, while an empty text gives no lines and passes.
std::vector<std::string> SplitCrLf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "the file must end with CR LF";
    return lines;
}

void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

class EventLogTest : public testing::Test {
protected:
    // Declared first because file is built from it, and because members are destroyed in reverse
    // order, so the folder is still there when the log goes.
    test::TempDir dir;
    std::filesystem::path file = dir / "SVX.Log";
    EventLog log;
    RecordingList list;
};

TEST_F(EventLogTest, ConcurrentWritersLeaveWholeDistinctLinesInListOrder)
{
    log.SetLogFileName(file);
    log.Attach(&list);
    constexpr int kThreads = 6;
    constexpr int kEvents = 10000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEvents; ++i)
                log.AddEvent(
                    std::make_unique<TraceComment>(-1, "thread " + std::to_string(t) + " event " + std::to_string(i)));
        });
    // All writers must be done before the file is read, and before the list, which has no lock, is
    // looked at.
    for (auto& thread : threads)
        thread.join();

    const std::vector<std::string> lines = SplitCrLf(test::ReadFile(file));
    ASSERT_EQ(lines.size(), std::size_t{kThreads * kEvents});
    // The whole line has to match, so two lines mixed into one another are caught. A single digit
    // is enough for the thread, as there are fewer than ten.
    const std::regex shape(R"(\d{6,}\|       [0-9a-f]{8} thread \d event \d+)");
    std::set<std::string> sequences;
    std::set<std::string> texts;
    for (const std::string& line : lines) {
        ASSERT_TRUE(std::regex_match(line, shape)) << line;
        sequences.insert(line.substr(0, line.find('|')));
        texts.insert(line.substr(line.find("thread ")));
    }
    // 60000 lines with as many different numbers and texts mean that no event was written twice in
    // place of another.
    EXPECT_EQ(sequences.size(), lines.size());
    EXPECT_EQ(texts.size(), lines.size());
    // Numbered and written under one lock: the numbers rise by one in file order.
    for (std::size_t i = 1; i < lines.size(); ++i)
        ASSERT_EQ(std::stol(lines[i]), std::stol(lines[i - 1]) + 1) << lines[i - 1] << "\n" << lines[i];
    // The list saw the same events in the same order as the file, with consecutive indexes.
    EXPECT_EQ(list.lines, lines);
    for (std::size_t i = 0; i < list.indexes.size(); ++i)
        ASSERT_EQ(list.indexes[i], static_cast<int>(i));
}

TEST_F(EventLogTest, EventsAreNumberedInTheOrderTheyAreAddedOfEveryKind)
{
    log.SetLogFileName(file);
    log.Attach(&list);
    auto a = std::make_unique<TraceComment>(-1, "a");
    auto b = std::make_unique<TraceError>(1, 1);
    auto c = std::make_unique<TraceNote>(-1, "c");
    // Plain pointers taken before the events are moved into the log, which keeps them while a list
    // is attached. The events are made as a, b, c but added as c, a, b, so with n for c, a must
    // have n + 1 and b n + 2: the number is given on adding, not on construction.
    const TraceEvent* made[] = {a.get(), b.get(), c.get()};
    log.AddEvent(std::move(c));
    log.AddEvent(std::move(a));
    log.AddEvent(std::move(b));
    EXPECT_EQ(made[0]->GetSequence(), made[2]->GetSequence() + 1);
    EXPECT_EQ(made[1]->GetSequence(), made[2]->GetSequence() + 2);
    EXPECT_EQ(TraceEvent::PeekNextSequence(), made[2]->GetSequence() + 3);
    const std::vector<std::string> lines = SplitCrLf(test::ReadFile(file));
    ASSERT_EQ(lines.size(), 3u);
    // stol stops at the bar that follows the number.
    EXPECT_EQ(std::stol(lines[0]), made[2]->GetSequence());
}

TEST_F(EventLogTest, AnUnwritableLogFileIsSaidOnceAtOpeningAndTheLogGoesOn)
{
    WriteText(dir / "plain-file", "x");
    struct Case {
        const char* name;
        std::filesystem::path file;
        bool writable;
    };
    const Case cases[] = {
        {"writable", file, true},
        {"a folder in place of the file", dir / "folder.log", false},
        {"a missing folder", dir / "missing" / "SVX.Log", false},
        {"a file in place of the folder", dir / "plain-file" / "SVX.Log", false},
    };
    std::filesystem::create_directory(dir / "folder.log");
    log.Attach(&list);
    for (const Case& c : cases) {
        // The notice is empty if the file can be written. Otherwise it is a single line that names
        // the file.
        const std::string notice = log.OpenLogFile(c.file);
        EXPECT_EQ(notice.empty(), c.writable) << c.name;
        if (!c.writable) {
            EXPECT_NE(notice.find(c.file.string()), std::string::npos) << notice;
            EXPECT_EQ(notice.find('\n'), std::string::npos) << notice;
        }
        // The name is kept even if opening failed, and events are still listed.
        EXPECT_EQ(log.LogFileName(), c.file) << c.name;
        EXPECT_GE(log.AddEvent(std::make_unique<TraceComment>(-1, "still listed")), 0) << c.name;
    }
}

TEST_F(EventLogTest, LineFeedsInsideTextBecomeCrLf)
{
    log.SetLogFileName(file);
    // The text's own line feed becomes CR LF and the line's ending adds another, hence two in a
    // row.
    log.AddEvent(std::make_unique<TraceComment>(-1, "* Ended *\n"));
    log.AddEvent(std::make_unique<TraceComment>(-1, "a\nb"));
    const std::string text = test::ReadFile(file);
    EXPECT_NE(text.find("* Ended *\r\n\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" a\r\nb\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("\n\n"), std::string::npos);
}

TEST_F(EventLogTest, WithoutListTheLineIsWrittenAndTheResultIsMinusOne)
{
    log.SetLogFileName(file);
    EXPECT_EQ(log.AddEvent(std::make_unique<TraceComment>(-1, "lost")), -1);
    // Without a list the event is not kept, only its line in the file.
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_NE(test::ReadFile(file).find("lost"), std::string::npos);
}

TEST_F(EventLogTest, WithoutFileNameNothingIsWritten)
{
    log.Attach(&list);
    EXPECT_EQ(log.AddEvent(std::make_unique<TraceComment>(-1, "only listed")), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(list.lines.size(), 1u);
}

TEST_F(EventLogTest, UnwritableLogStillReachesTheList)
{
    // A folder in place of the file, and a file in a folder that does not exist.
    std::filesystem::create_directory(file);
    log.Attach(&list);
    int expected = 0;
    // The index goes on rising from 0 to 1 across the change of file, whether or not a line could
    // be written.
    for (const auto& name : {file, dir / "missing" / "SVX.Log"}) {
        log.SetLogFileName(name);
        EXPECT_EQ(log.AddEvent(std::make_unique<TraceComment>(-1, "still listed")), expected++);
    }
    EXPECT_EQ(list.lines.size(), 2u);
}

TEST_F(EventLogTest, AttachReplaysKeptEventsBeforeNewOnes)
{
    RecordingList first;
    log.Attach(&first);
    log.AddEvent(std::make_unique<TraceComment>(-1, "one"));
    log.AddEvent(std::make_unique<TraceComment>(-1, "two"));
    // The second list is attached late and still gets the two kept events, with their indexes 0
    // and 1, before the new one with 2.
    log.Attach(&list);
    log.AddEvent(std::make_unique<TraceComment>(-1, "three"));
    ASSERT_EQ(list.lines.size(), 3u);
    EXPECT_EQ(list.indexes, (std::vector<int>{0, 1, 2}));
    EXPECT_NE(list.lines[2].find("three"), std::string::npos);
}

struct SizeCase {
    std::uintmax_t size;
    bool survives;
};

class LogTrimTest : public testing::TestWithParam<SizeCase> {};

TEST_P(LogTrimTest, DeletesFilesOfTheLimitOrLarger)
{
    test::TempDir dir;
    const auto file = dir / "SVX.Log";
    // resize_file needs a file that exists, so an empty one is made first and then brought to the
    // wanted size.
    std::ofstream{file}.close();
    std::filesystem::resize_file(file, GetParam().size);
    TrimLogFileAtStartup(file);
    EXPECT_EQ(std::filesystem::exists(file), GetParam().survives);
}

// The limit is 51200 bytes, 50 * 1024: one byte less survives, the exact size is deleted.
INSTANTIATE_TEST_SUITE_P(Boundary, LogTrimTest,
                         testing::Values(SizeCase{0, true}, SizeCase{51199, true}, SizeCase{51200, false},
                                         SizeCase{1 << 20, false}));

// There may be no log yet at a first start, so neither a missing file nor a missing folder may
// throw.
TEST(LogTrim, MissingFileOrFolderIsSilent)
{
    test::TempDir dir;
    EXPECT_NO_THROW(TrimLogFileAtStartup(dir / "none" / "SVX.Log"));
    EXPECT_NO_THROW(TrimLogFileAtStartup(dir / "SVX.Log"));
}

}  // namespace
}  // namespace stovix
