/*
 * Checks a table of numbered texts through its three functions: one lists all rows, one tells
 * whether an id has a text, and one returns it. Two tests walk the whole table for rules that each
 * row must keep. The parameterized tests then compare chosen ids with literal texts and try ids
 * that have no entry.
 */
#include "core/strings/StringTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>

namespace stovix {
namespace {

TEST(StringTable, RowsAreSortedByUniqueIdAndEachIsFound)
{
    const auto rows = AllStrings();
    // An empty table would pass the loop below without a single check.
    ASSERT_FALSE(rows.empty());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i) + ", id " + std::to_string(rows[i].id));
        // The first row has no predecessor, and i - 1 would wrap round to a huge index there.
        // Asking for strictly less catches a repeated id as well as a wrong order.
        if (i > 0) {
            EXPECT_LT(rows[i - 1].id, rows[i].id) << "rows out of order or duplicated";
        }
        // Stops the test on a null pointer, because building a string_view from one is undefined.
        ASSERT_NE(rows[i].text, nullptr);
        EXPECT_NE(std::string_view(rows[i].text), "") << "an entry must have a text";
        EXPECT_TRUE(HasString(rows[i].id));
        // Looking the id up must lead back to this same row's text.
        EXPECT_EQ(LoadString(rows[i].id), rows[i].text);
    }
}

TEST(StringTable, EscapesAreRealCharacters)
{
    // A row written with an escaped backslash ("\\n") would show a backslash and an n.
    for (const StringEntry& row : AllStrings()) {
        const std::string_view text(row.text);
        // The pattern is two characters, a backslash and an n. A real line break is a single
        // character and does not match.
        EXPECT_EQ(text.find("\\n"), std::string_view::npos) << row.id;
        EXPECT_EQ(text.find("\\r"), std::string_view::npos) << row.id;
        EXPECT_EQ(text.find("\\\""), std::string_view::npos) << row.id;
    }
}

// Holds the id twice, as the named constant and as a number written by hand. If a constant is
// renumbered, the two no longer agree and the test fails, even when the new id has a text of its
// own.
struct SpotCheck {
    int constant;
    int number;
    const char* text;
};

// Adds nothing of its own; it gives the suite its name and parameter type, and the instantiation
// below supplies the cases.
class StringTableSpotCheck : public ::testing::TestWithParam<SpotCheck> {};

TEST_P(StringTableSpotCheck, ConstantNumberAndExactText)
{
    const SpotCheck& c = GetParam();
    EXPECT_EQ(c.constant, c.number);
    EXPECT_TRUE(HasString(c.number));
    // Looked up by the plain number, so the text is tied to the id itself and not to the
    // constant's name.
    EXPECT_EQ(LoadString(c.number), c.text);
}

// Texts are kept exactly as shown and logged, including their spelling.
INSTANTIATE_TEST_SUITE_P(
    ExactTexts, StringTableSpotCheck,
    ::testing::Values(SpotCheck{ids::kAboutMenuEntry, 101, "&About Stovix..."},
                      SpotCheck{ids::kTypeOverdrive, 108, "Overdrive"}, SpotCheck{ids::kUnknownName, 109, "Unknown"},
                      SpotCheck{ids::kCertificateNotValidHere, 122,
                                "The certification file is not valid on this computer.\n"
                                "If you have changed any settings,\nyou have to validate it again.\n"},
                      SpotCheck{ids::kRealtimeCaution, 129,
                                "Caution: Your system might become unstable in Realtime priority class\n"
                                "Do you want to continue?"},
                      SpotCheck{ids::kCannotIssueCertificate, 2004,
                                "Stovix cannot issue a certificate for this computer\n"
                                "It has to be runned without any error(s) for at least 6 hours\n"
                                "with \"Smart mode\" enabled"},
                      SpotCheck{ids::kQuickSortFailed, 3001, "Error: QSort test failed"},
                      SpotCheck{ids::kCalculatingPiFailed, 3002, "Error: Calculating Pi test failed"},
                      SpotCheck{ids::kMmxFailed, 3009, "Error: MMX Failed"},
                      SpotCheck{ids::kInitializingWinsock, 6001, "Initializing Winsock..."},
                      SpotCheck{ids::kWritingRegistry, 6007, "Writing resistry informations"},
                      SpotCheck{ids::kLoadingIssueDialog, 6008, "Loding Issue certificate dialog.."},
                      SpotCheck{ids::kBenchIntAdd, 6022, "Benchmarking  Integer -> Addition"},
                      SpotCheck{ids::kBenchSseDiv, 6036, "Benchmarking  SEE -> Division"},
                      SpotCheck{ids::kRestoringProcessPriority, 6045,
                                "Chagning back process priority to its normal state"},
                      SpotCheck{ids::kRegistryOpenFailed, 6048, "Error: Failed to open registery"},
                      SpotCheck{ids::kL1CacheStarted, 6061, "Module: L1 Cache as started"},
                      SpotCheck{ids::kL1CacheEnded, 6062, "Module: L1 Cache has ened"},
                      SpotCheck{ids::kPrintingDone, 6076, "Printing is done."},
                      SpotCheck{ids::kCriticalException, 10000,
                                "Exception Error: A critical error has occured, your system has generated "
                                "illegal instructions"},
                      SpotCheck{ids::kEnterInteger, 61712, "Please enter an integer."}));

// A suite of its own, because its parameter is a bare id without an expected text.
class StringTableUnknownId : public ::testing::TestWithParam<int> {};

// An unknown id is no error and yields the empty string. No row may have an empty text, so that
// result cannot be mistaken for an entry. Some ids lie right beside a real one, such as 2005 after
// 2004 and 61713 after 61712, where a search that settles for the nearest row would return a
// neighbour's text.
TEST_P(StringTableUnknownId, GivesEmptyText)
{
    EXPECT_FALSE(HasString(GetParam()));
    EXPECT_EQ(LoadString(GetParam()), "");
}

// Gaps between entries, both ends of the range, the log's "no number" and the int limits.
INSTANTIATE_TEST_SUITE_P(Gaps, StringTableUnknownId,
                         ::testing::Values(INT_MIN, -1, 0, 100, 102, 118, 2000, 2005, 3012, 6000, 6015, 6047, 6077,
                                           9999, 61713, INT_MAX));

}  // namespace
}  // namespace stovix
