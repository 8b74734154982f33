/*
 * Gives each user-visible or logged text a fixed number, grouped here by the part of the program
 * that uses it rather than by value. The table in StringTable.cpp pairs each of these constants
 * with one text, and callers pass the constant to the lookup functions there. A new id therefore
 * needs two edits: a constant here with an unused value, and a row at the matching place in the
 * table. A value used twice in the table, or a row out of order, stops the build.
 */
#pragma once

// Ids of the numbered texts of the string table (see StringTable.h).
// Log events carry these ids as their number, so the values are part of the log format.

namespace stovix::ids {

// Start-up, main window and shut-down.
inline constexpr int kAboutMenuEntry = 101;
inline constexpr int kWinsockInitFailed = 103;
inline constexpr int kInitializingWinsock = 6001;
inline constexpr int kSettingThreadPriority = 6002;
inline constexpr int kLoadingMainWindow = 6003;
// Its counterpart kReadingRegistry (6006) is listed with the settings ids below, but in the table
// the two rows are neighbours.
inline constexpr int kWritingRegistry = 6007;
// Lies between the 6000s and kEnterInteger, so its row is the last but one in the table.
inline constexpr int kCriticalException = 10000;

// Settings and option pages.
inline constexpr int kPrecisionLow = 114;
// The three precision texts run from 114 to 116, and 117 belongs to kNotAvailable, so a fourth
// level could not continue the run.
inline constexpr int kPrecisionMedium = 115;
inline constexpr int kPrecisionHigh = 116;
inline constexpr int kRegistryWriteFailed = 120;
inline constexpr int kRegistryWriteException = 121;
// The text ends in a yes-or-no question, so whoever shows it has to collect an answer.
inline constexpr int kRealtimeCaution = 129;
inline constexpr int kReadingRegistry = 6006;
// An error text among progress messages: the number range does not tell how severe an event is.
inline constexpr int kRegistryOpenFailed = 6048;
// The largest id, so its row closes the table.
inline constexpr int kEnterInteger = 61712;

// Diagnostic run.
inline constexpr int kPreparingDiagnostic = 2003;
inline constexpr int kDiagnosticStarted = 6049;
inline constexpr int kDiagnosticEnded = 6050;

// Diagnostic modules: errors shown and logged by the run controller.
inline constexpr int kComplexMatrixFailed = 3000;
// Failure ids put QuickSort before Pi, while the start ids below put Pi before QuickSort. One
// cannot be computed from the other: 3001 is one past the first failure id, but 6051 + 2 * 1 =
// 6053 is the start of Pi.
inline constexpr int kQuickSortFailed = 3001;
inline constexpr int kCalculatingPiFailed = 3002;
inline constexpr int kPrimeTestFailed = 3003;
inline constexpr int kChipsetFailed = 3004;
inline constexpr int kL1CacheFailed = 3005;
inline constexpr int kL2CacheFailed = 3006;
inline constexpr int kMemoryFailed = 3007;
inline constexpr int kPeripheralsFailed = 3008;
inline constexpr int kMmxFailed = 3009;
inline constexpr int kSseFailed = 3010;
inline constexpr int kThreeDNowFailed = 3011;

// Diagnostic modules: start and end lines logged by each module thread.
inline constexpr int kComplexMatrixStarted = 6051;
// In this block the end id of a module is its start id plus one, for example 6051 and 6052.
inline constexpr int kComplexMatrixEnded = 6052;
inline constexpr int kCalculatingPiStarted = 6053;
inline constexpr int kCalculatingPiEnded = 6054;
inline constexpr int kQuickSortStarted = 6055;
inline constexpr int kQuickSortEnded = 6056;
inline constexpr int kPrimeTestStarted = 6057;
inline constexpr int kPrimeTestEnded = 6058;
inline constexpr int kChipsetStarted = 6059;
inline constexpr int kChipsetEnded = 6060;
inline constexpr int kL1CacheStarted = 6061;
inline constexpr int kL1CacheEnded = 6062;
inline constexpr int kL2CacheStarted = 6063;
inline constexpr int kL2CacheEnded = 6064;
inline constexpr int kMemoryStarted = 6065;
inline constexpr int kMemoryEnded = 6066;
inline constexpr int kPeripheralsStarted = 6067;
inline constexpr int kPeripheralsEnded = 6068;
inline constexpr int kMmxStarted = 6069;
inline constexpr int kMmxEnded = 6070;
inline constexpr int kSseStarted = 6071;
inline constexpr int kSseEnded = 6072;
inline constexpr int kThreeDNowStarted = 6073;
inline constexpr int kThreeDNowEnded = 6074;

// Benchmark.
inline constexpr int kProcessPriorityRealtime = 6020;
inline constexpr int kThreadPriorityRealtime = 6021;
inline constexpr int kBenchIntAdd = 6022;
inline constexpr int kBenchIntSub = 6023;
inline constexpr int kBenchIntMul = 6024;
inline constexpr int kBenchIntDiv = 6025;
inline constexpr int kBenchFpAdd = 6026;
inline constexpr int kBenchFpSub = 6027;
inline constexpr int kBenchFpMul = 6028;
inline constexpr int kBenchFpDiv = 6029;
// MMX has no division entry, so this group has three ids where the integer group has four.
// Computing an id as 6022 + 4 * group + operation fails from SSE on: group 3, operation 0 gives
// 6034, which is kBenchSseSub, not kBenchSseAdd.
inline constexpr int kBenchMmxAdd = 6030;
inline constexpr int kBenchMmxSub = 6031;
inline constexpr int kBenchMmxMul = 6032;
inline constexpr int kBenchSseAdd = 6033;
inline constexpr int kBenchSseSub = 6034;
inline constexpr int kBenchSseMul = 6035;
inline constexpr int kBenchSseDiv = 6036;
inline constexpr int kBench3DNowAdd = 6037;
inline constexpr int kBench3DNowSub = 6038;
inline constexpr int kBench3DNowMul = 6039;
inline constexpr int kBench3DNowDiv = 6040;
inline constexpr int kBenchMemRead = 6041;
inline constexpr int kBenchMemWrite = 6042;
inline constexpr int kBenchMemCopy = 6043;
inline constexpr int kBenchMemMove = 6044;
inline constexpr int kRestoringProcessPriority = 6045;
inline constexpr int kRestoringThreadPriority = 6046;

// Processor identification.
inline constexpr int kDetectingProcessors = 6004;
inline constexpr int kReadingCacheInfo = 6005;
inline constexpr int kTypeOem = 106;
inline constexpr int kTypeDual = 107;
inline constexpr int kTypeOverdrive = 108;
inline constexpr int kUnknownName = 109;
inline constexpr int kVendorIntel = 110;
inline constexpr int kVendorAmd = 111;
inline constexpr int kVendorCyrix = 112;
inline constexpr int kVendorIdt = 113;
inline constexpr int kNotAvailable = 117;
inline constexpr int kFullyAssociative = 119;

// Certificates.
inline constexpr int kCertificateNotValidHere = 122;
inline constexpr int kCannotIssueCertificate = 2004;
inline constexpr int kLoadingIssueDialog = 6008;
inline constexpr int kWritingCertificate = 6009;
// This id and the next are the two outcomes that can follow kWritingCertificate.
inline constexpr int kCertificateWritten = 6010;
inline constexpr int kCertificateWriteFailed = 6011;
inline constexpr int kOpeningCertificateWindow = 6012;
inline constexpr int kCertificateValid = 6013;
inline constexpr int kLoadingCertificateData = 6014;

// Printed reports.
inline constexpr int kSendingToPrinter = 6075;
// Ends the unbroken run that starts at 6048; the numbers from 6077 to 9999 are unused here.
inline constexpr int kPrintingDone = 6076;

}  // namespace stovix::ids
