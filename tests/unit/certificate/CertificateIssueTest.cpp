/*
 * Follows a certificate from the certifier's entry to the file and the event log. IssueCertificate
 * combines the typed entry with the system facts, writes the record and logs the outcome; the
 * tests read the file back, compare it with a record built by hand and check the log through an
 * attached listener. The conversion of line ends in the comments is also tested alone.
 */
#include "core/certificate/CertificateIssue.h"
#include "core/certificate/CertificateKey.h"
#include "core/log/EventLog.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace stovix {
namespace {

// The log's events as "number text" lines.
class Lines : public EventLogListener {
public:
    std::vector<std::string> lines;
    void EventAdded(const TraceEvent& event, int) override
    {
        lines.push_back(std::to_string(event.GetNumber()) + " " + event.GetText());
    }
};

// Called once for issuing and again for the expected record; both get the same values because
// nothing here depends on the machine running the test.
CertSystemFacts Facts()
{
    CertSystemFacts facts;
    facts.programName = "Stovix Pro 3.3 (Lite Edition)";
    facts.versionCode = -322;
    facts.machine = {"0a1b2c3d4e5f", "1234567", "Debian GNU/Linux 12 (bookworm)", "7.76 GB"};
    facts.processorName = "AMD Athlon(tm) XP 2000+";
    facts.ownerName = "Ada Lovelace";
    return facts;
}

// A CR is put before an LF that has none, and nothing else changes. Text that already has CR LF
// comes out as it went in, so converting twice does no harm.
TEST(CertificateIssueTest, CommentsKeepCrLfLineEndsWhateverWasTyped)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {" ", " "},
        {"one line", "one line"},
        {"a\nb", "a\r\nb"},
        {"a\r\nb", "a\r\nb"},
        {"a\n\nb\n", "a\r\n\r\nb\r\n"},
        {"a\rb", "a\rb"},          // a lone CR stays
        {"a\r\r\nb", "a\r\r\nb"},  // only the CR of a CR LF pair is the line end's
    };
    // PrintToString shows CR and LF as escapes, without which a failure message would not tell the
    // cases apart.
    for (const auto& [typed, stored] : cases)
        EXPECT_EQ(CommentsForFile(typed), stored) << testing::PrintToString(typed);
}

TEST(CertificateIssueTest, TheRecordCarriesTheEntryAndIsLoggedWhenWritten)
{
    const test::TempDir folder;
    const AesKey key = CertificateKey(std::nullopt);
    // An absent owner takes the name from the system facts, whereas an empty one is an answer and
    // is stored empty. The choice depends on whether the optional holds a value, not on whether
    // the text is empty.
    struct Case {
        std::optional<std::string> owner;
        const char* expectedOwner;
    } cases[] = {{std::nullopt, "Ada Lovelace"}, {"Rack 7", "Rack 7"}, {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedOwner);
        EventLog log;
        Lines lines;
        log.Attach(&lines);
        CertifierEntry entry;
        entry.certifierName = "Grace Hopper";
        entry.certifierEmail = "grace@example.org";
        entry.comments = "Ran twelve hours.\nNo errors.";
        entry.ownerName = c.owner;
        // The same name in each pass, so the second and third certificates replace the one before.
        const auto file = folder / "host.SVX";
        const std::string runId = "0f8fad5b-d9cb-469f-a165-70867728950e";
        ASSERT_EQ(IssueCertificate(file, entry, Facts(), 1'100'000'000, key, runId, log), CertFileStatus::Ok);
        // Success gives two events: the result, and then a line numbered -1 that ties the file to
        // the run.
        EXPECT_EQ(lines.lines, (std::vector<std::string>{"6010 Certificate was written sucessfully",
                                                         "-1 Certificate " + file.string() + " is for run " + runId}));

        const CertReadResult read = ReadCertificate(file, key);
        ASSERT_EQ(read.status, CertFileStatus::Ok);
        CCertData expected;
        expected.FillFromSystem(Facts(), 1'100'000'000);
        expected.ownerName = c.expectedOwner;
        expected.certifierName = "Grace Hopper";
        expected.certifierEmail = "grace@example.org";
        // The entry was typed with a bare LF; the record has CR LF.
        expected.comments = "Ran twelve hours.\r\nNo errors.";
        EXPECT_EQ(read.certificate, expected);
        // `lines` is declared after `log` and so destroyed before it; detaching keeps the log from
        // holding a pointer to a listener that is gone.
        log.Detach();
    }
}

TEST(CertificateIssueTest, AFileThatCannotBeWrittenIsLoggedAsError6011AndLeavesNothing)
{
    const test::TempDir folder;
    EventLog log;
    Lines lines;
    log.Attach(&lines);
    // Event 6009 comes from this call and not from IssueCertificate, whose own events in the test
    // above begin with the result.
    LogWritingCertificate(log);
    const CertFileStatus status = IssueCertificate(folder / "missing" / "host.SVX", CertifierEntry{}, Facts(),
                                                   1'100'000'000, CertificateKey(std::nullopt), "run", log);
    EXPECT_EQ(status, CertFileStatus::NotOpened);
    // After a failure there is no line that ties a file to the run.
    EXPECT_EQ(lines.lines, (std::vector<std::string>{"6009 Writting certificate...",
                                                     "6011 An error occured while writing certification data"}));
    // The missing folder must not have been created on the way either.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    log.Detach();
}

}  // namespace
}  // namespace stovix
