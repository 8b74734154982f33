/*
 * Holds the program's numbered texts in one constant array and answers lookups by id. Both the
 * text lookup and the existence test go through the same private binary search, which depends on
 * the rows being in ascending id order; a check during compilation enforces that order. The array
 * is built at compile time and never changes, so lookups share no mutable state and need no set-up
 * call. Callers either receive their own copy of a text or a read-only view of all the rows.
 */
#include "core/strings/StringTable.h"

#include <algorithm>
#include <array>

namespace stovix {
namespace {

// Sorted by id: lookups are binary searches. The texts are kept exactly as the
// program shows and logs them, spelling included.
constexpr std::array kStrings{
    StringEntry{ids::kAboutMenuEntry, "&About Stovix..."},
    StringEntry{ids::kWinsockInitFailed, "Windows sockets initialization failed."},
    StringEntry{ids::kTypeOem, "OEM"},
    StringEntry{ids::kTypeDual, "Dual"},
    StringEntry{ids::kTypeOverdrive, "Overdrive"},
    StringEntry{ids::kUnknownName, "Unknown"},
    StringEntry{ids::kVendorIntel, "Intel"},
    StringEntry{ids::kVendorAmd, "AMD"},
    StringEntry{ids::kVendorCyrix, "Cyrix"},
    StringEntry{ids::kVendorIdt, "IDT"},
    StringEntry{ids::kPrecisionLow, "Low accuracy/High speed"},
    StringEntry{ids::kPrecisionMedium, "Medium accuracy/Medium speed"},
    StringEntry{ids::kPrecisionHigh, "High accuracy/Low speed"},
    StringEntry{ids::kNotAvailable, "Not Available"},
    StringEntry{ids::kFullyAssociative, "Fully Associative"},
    StringEntry{ids::kRegistryWriteFailed, "Error: Failed to write in registery"},
    StringEntry{ids::kRegistryWriteException, "Exception Error: Failed to write in registery"},
    StringEntry{ids::kCertificateNotValidHere,
                "The certification file is not valid on this computer.\nIf you have changed any settings,\nyou have to "
                "validate it again.\n"},
    StringEntry{ids::kRealtimeCaution,
                "Caution: Your system might become unstable in Realtime priority class\nDo you want to continue?"},
    StringEntry{ids::kPreparingDiagnostic, "Preparing system for diagnostic..."},
    StringEntry{ids::kCannotIssueCertificate,
                "Stovix cannot issue a certificate for this computer\nIt has to be runned without any error(s) for at "
                "least 6 hours\nwith \"Smart mode\" enabled"},
    StringEntry{ids::kComplexMatrixFailed, "Error: Complex Matrix test failed"},
    StringEntry{ids::kQuickSortFailed, "Error: QSort test failed"},
    StringEntry{ids::kCalculatingPiFailed, "Error: Calculating Pi test failed"},
    StringEntry{ids::kPrimeTestFailed, "Error: Prime test failed"},
    StringEntry{ids::kChipsetFailed, "Error: Chipset failed"},
    StringEntry{ids::kL1CacheFailed, "Error: L1 Cache failed"},
    StringEntry{ids::kL2CacheFailed, "Error: L2 Cache failed"},
    StringEntry{ids::kMemoryFailed, "Error: Memory failed"},
    StringEntry{ids::kPeripheralsFailed, "Error: Peripherals failed"},
    StringEntry{ids::kMmxFailed, "Error: MMX Failed"},
    StringEntry{ids::kSseFailed, "Error: SSE failed"},
    StringEntry{ids::kThreeDNowFailed, "Error: 3DNow! failed"},
    StringEntry{ids::kInitializingWinsock, "Initializing Winsock..."},
    StringEntry{ids::kSettingThreadPriority, "Setting thread priority"},
    StringEntry{ids::kLoadingMainWindow, "Loading Stovix main window..."},
    StringEntry{ids::kDetectingProcessors, "Detecting processor(s)"},
    StringEntry{ids::kReadingCacheInfo, "Reading cache(s) informations"},
    StringEntry{ids::kReadingRegistry, "Reading registry informations"},
    StringEntry{ids::kWritingRegistry, "Writing resistry informations"},
    StringEntry{ids::kLoadingIssueDialog, "Loding Issue certificate dialog.."},
    StringEntry{ids::kWritingCertificate, "Writting certificate..."},
    StringEntry{ids::kCertificateWritten, "Certificate was written sucessfully"},
    StringEntry{ids::kCertificateWriteFailed, "An error occured while writing certification data"},
    StringEntry{ids::kOpeningCertificateWindow, "Opening certificate window"},
    StringEntry{ids::kCertificateValid, "Certification data is valid"},
    StringEntry{ids::kLoadingCertificateData, "Loading certification data..."},
    StringEntry{ids::kProcessPriorityRealtime, "Set process priority to Real-time.."},
    StringEntry{ids::kThreadPriorityRealtime, "Set thread priority to Real-time.."},
    StringEntry{ids::kBenchIntAdd, "Benchmarking  Integer -> Addition"},
    StringEntry{ids::kBenchIntSub, "Benchmarking  Integer -> Subtraction"},
    StringEntry{ids::kBenchIntMul, "Benchmarking  Integer -> Multiplication"},
    StringEntry{ids::kBenchIntDiv, "Benchmarking  Integer -> Division"},
    StringEntry{ids::kBenchFpAdd, "Benchmarking  Floating-point -> Addition"},
    StringEntry{ids::kBenchFpSub, "Benchmarking  Floating-point -> Subtraction"},
    StringEntry{ids::kBenchFpMul, "Benchmarking  Floating-point -> Multiplication"},
    StringEntry{ids::kBenchFpDiv, "Benchmarking  Floating-point -> Division"},
    StringEntry{ids::kBenchMmxAdd, "Benchmarking  MMX -> Addition"},
    StringEntry{ids::kBenchMmxSub, "Benchmarking  MMX -> Subtraction"},
    StringEntry{ids::kBenchMmxMul, "Benchmarking  MMX -> Multiplication"},
    StringEntry{ids::kBenchSseAdd, "Benchmarking  SSE -> Addition"},
    StringEntry{ids::kBenchSseSub, "Benchmarking  SSE -> Subtraction"},
    StringEntry{ids::kBenchSseMul, "Benchmarking  SSE -> Multiplication"},
    StringEntry{ids::kBenchSseDiv, "Benchmarking  SEE -> Division"},
    StringEntry{ids::kBench3DNowAdd, "Benchmarking  3DNow! -> Addition"},
    StringEntry{ids::kBench3DNowSub, "Benchmarking  3DNow! -> Subtraction"},
    StringEntry{ids::kBench3DNowMul, "Benchmarking  3DNow! -> Multiplication"},
    StringEntry{ids::kBench3DNowDiv, "Benchmarking  3DNow! -> Division"},
    StringEntry{ids::kBenchMemRead, "Benchmarking  Memory -> Read"},
    StringEntry{ids::kBenchMemWrite, "Benchmarking  Memory -> Write"},
    StringEntry{ids::kBenchMemCopy, "Benchmarking  Memory -> Copy"},
    StringEntry{ids::kBenchMemMove, "Benchmarking  Memory -> Move"},
    StringEntry{ids::kRestoringProcessPriority, "Chagning back process priority to its normal state"},
    StringEntry{ids::kRestoringThreadPriority, "Changing back thread priority to its normal state"},
    StringEntry{ids::kRegistryOpenFailed, "Error: Failed to open registery"},
    StringEntry{ids::kDiagnosticStarted, "Diagnostic has started"},
    StringEntry{ids::kDiagnosticEnded, "Diagnostic has ended"},
    StringEntry{ids::kComplexMatrixStarted, "Module: Complex Matrix has started"},
    StringEntry{ids::kComplexMatrixEnded, "Module: Complex Matrix has ended"},
    StringEntry{ids::kCalculatingPiStarted, "Module: Calculating Pi has started"},
    StringEntry{ids::kCalculatingPiEnded, "Module: Calculating Pi has ended"},
    StringEntry{ids::kQuickSortStarted, "Module: QuickSort has started"},
    StringEntry{ids::kQuickSortEnded, "Module: QuickSort has ended"},
    StringEntry{ids::kPrimeTestStarted, "Module: Prime Test has started"},
    StringEntry{ids::kPrimeTestEnded, "Module: Prime Test has ended"},
    StringEntry{ids::kChipsetStarted, "Module: Chipset has started"},
    StringEntry{ids::kChipsetEnded, "Module: Chipset has ended"},
    StringEntry{ids::kL1CacheStarted, "Module: L1 Cache as started"},
    StringEntry{ids::kL1CacheEnded, "Module: L1 Cache has ened"},
    StringEntry{ids::kL2CacheStarted, "Module: L2 Cache has started"},
    StringEntry{ids::kL2CacheEnded, "Module: L2 Cache has ended"},
    StringEntry{ids::kMemoryStarted, "Module: Memory has started"},
    StringEntry{ids::kMemoryEnded, "Module: Memory has ended"},
    StringEntry{ids::kPeripheralsStarted, "Module: Peripherals has started"},
    StringEntry{ids::kPeripheralsEnded, "Module: Peripherals has ended"},
    StringEntry{ids::kMmxStarted, "Module: MMX has started"},
    StringEntry{ids::kMmxEnded, "Module: MMX has ended"},
    StringEntry{ids::kSseStarted, "Module: SSE has started"},
    StringEntry{ids::kSseEnded, "Module: SSE has ended"},
    StringEntry{ids::kThreeDNowStarted, "Module: 3DNow! has started"},
    StringEntry{ids::kThreeDNowEnded, "Module: 3DNow! has ended"},
    StringEntry{ids::kSendingToPrinter, "Sending data to printer..."},
    StringEntry{ids::kPrintingDone, "Printing is done."},
    StringEntry{ids::kCriticalException,
                "Exception Error: A critical error has occured, your system has generated illegal instructions"},
    StringEntry{ids::kEnterInteger, "Please enter an integer."},
};

// Compares each row with the one before it, which is enough to prove the order of the whole table.
// Being constexpr, it can run inside the static_assert below and costs nothing when the program
// runs.
constexpr bool IsStrictlySorted()
{
    // Starts at 1 so that i - 1 is a valid index from the first pass on. A table of a single row
    // skips the loop and counts as sorted.
    for (std::size_t i = 1; i < kStrings.size(); ++i) {
        // Uses >= rather than > so that equal ids fail too. Two rows with id 6007 would otherwise
        // pass, and a search would return only the first of them. Rows 117 then 119 pass, because
        // gaps between ids are allowed.
        if (kStrings[i - 1].id >= kStrings[i].id)
            return false;
    }
    // Reached only when no neighbouring pair was equal or descending.
    return true;
}
// Turns a misplaced or repeated row into a build error. Without it, a row out of order could be
// missed by the binary search, and its text would come back empty at run time with nothing to
// point at the cause.
static_assert(IsStrictlySorted(), "string table rows must be sorted by id, without duplicates");

// Returns the row for `id`, or nullptr when the table has none. The pointer refers to an element
// of the constant array, so it stays valid for the whole run and must not be freed. Any int is
// accepted: negative numbers and numbers in the gaps simply find nothing.
const StringEntry* Find(int id)
{
    // lower_bound yields the first row whose id is not less than the key, halving the range at
    // each step, so about seven comparisons cover the hundred or so rows. The comparison takes a
    // row on the left and a plain number on the right, which avoids building a StringEntry just to
    // search.
    const auto it = std::lower_bound(kStrings.begin(), kStrings.end(), id,
                                     [](const StringEntry& e, int key) { return e.id < key; });
    // The position found may belong to a larger id, or be the end, so both cases are ruled out
    // before the row is used. Looking up 118 stops at row 119, whose id differs, and gives
    // nullptr; looking up 70000 runs to the end, which must not be dereferenced. That is why the
    // end test comes first.
    return (it != kStrings.end() && it->id == id) ? &*it : nullptr;
}

}  // namespace

// Builds a new string on each call, so the caller may change or keep the result without touching
// the table. An unknown id is not reported as an error; a caller that must tell it apart from a
// text can ask HasString.
std::string LoadString(int id)
{
    // Kept as a pointer so that one search answers both whether the row exists and what it says.
    const StringEntry* entry = Find(id);
    // The missing case needs its own branch, since there is no row whose text could be read. Line
    // breaks inside a text, as in kRealtimeCaution, are copied unchanged.
    return entry != nullptr ? std::string(entry->text) : std::string();
}

// Uses the same search as LoadString, so the two agree on which ids exist: 119 gives true, 118
// gives false. It builds no string, which makes it the cheaper question when the text itself is
// not needed.
bool HasString(int id)
{
    return Find(id) != nullptr;
}

// Gives a view of the table itself, not a copy. The array has static storage, so the view may be
// kept for as long as the program runs, and its elements are const, so callers cannot disturb the
// order the search relies on.
std::span<const StringEntry> AllStrings()
{
    // The array converts to a span that carries its length, so a row added above shows up here
    // with no other change.
    return kStrings;
}

}  // namespace stovix
