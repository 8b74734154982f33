// Detection on this machine, compared with what others report about it: Debian's `cpuid` tool
// when it is installed (else /proc/cpuinfo), and the kernel's cache description under
// /sys/devices/system/cpu (else the C library's). A missing source skips its comparison only.

#include "core/cpu/BuildProcessorInfo.h"
#include "core/cpu/CacheDetails.h"
#include "core/cpu/CpuidDump.h"
#include "core/cpu/FeatureBits.h"
#include "core/cpu/InstructionSets.h"
#include "core/cpu/ProcessorDetection.h"
#include "core/cpu/ProcessorName.h"
#include "core/cpu/ProcessorQueries.h"
#include "platform/Affinity.h"
#include "platform/Cpuid.h"
#include "platform/InstructionProbes.h"
#include "support/Rendezvous.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <sched.h>
#include <set>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace stovix {
namespace {

// Lists the numbers of the set bits in rising order, so element k is the processor of slot k. A
// mask of 0b101 with a total of 3 gives {0, 2}; with a total of 2 it gives {0}. The limit of 32
// also keeps the shift within the width of the mask.
std::vector<unsigned> ProcessorsOfMask(std::uint32_t mask, std::uint32_t total)
{
    std::vector<unsigned> processors;
    for (unsigned p = 0; p < 32 && p < total; ++p)
        if (mask & (1u << p))
            processors.push_back(p);
    return processors;
}

// Detection with a stand-in clock estimate that records where it ran.
class LiveDetection : public testing::Test {
protected:
    void SetUp() override
    {
        // The estimator captures this fixture, so host must not be used after the fixture is gone.
        // Its fixed 1234.0 lets the tests compare clocks exactly, whatever the speed of the
        // machine.
        host = LiveDetectionHost([this] {
            const std::lock_guard<std::mutex> hold(estimatedLock);
            estimatedOn.push_back(affinity::CurrentProcessor());
            return 1234.0f;
        });
        DetectProcessors(set, host);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the set
        // without checking its validity again.
        ASSERT_TRUE(set.valid);
        processors = ProcessorsOfMask(set.processMask, set.total);
    }

    std::mutex estimatedLock;  // the probes estimate side by side
    // Holds processor numbers in the order the estimates happened to run, not in slot order.
    std::vector<int> estimatedOn;
    DetectionHost host;
    ProcessorSet set;
    std::vector<unsigned> processors;  // processor number of each slot
};

TEST(Affinity, RunPinnedEachRunsOneJobOnTheProcessorAsked)
{
    std::uint32_t mask = 0;
    ASSERT_TRUE(affinity::ProcessAffinityMask(mask));
    ASSERT_NE(mask, 0u);
    // Each call gets a list of one processor, so front() is the whole result. The job's argument
    // is a position in that list, not a processor number, and is ignored here.
    for (unsigned p : ProcessorsOfMask(mask, affinity::ProcessorCount())) {
        int ranOn = -1;
        cpu_set_t allowed;
        ASSERT_TRUE(affinity::RunPinnedEach({p}, [&](std::size_t) {
                        ranOn = affinity::CurrentProcessor();
                        sched_getaffinity(0, sizeof allowed, &allowed);
                    }).front());
        EXPECT_EQ(ranOn, static_cast<int>(p));
        // Running on the right processor could be luck. An affinity set of exactly one processor
        // shows that the thread was really pinned.
        EXPECT_EQ(CPU_COUNT(&allowed), 1);
    }
}

TEST(Affinity, RunPinnedEachRunsAllAtOnceAndGivesTheCallerItsProcessorsBack)
{
    std::uint32_t mask = 0;
    ASSERT_TRUE(affinity::ProcessAffinityMask(mask));
    std::vector<unsigned> processors = ProcessorsOfMask(mask, affinity::ProcessorCount());
    ASSERT_FALSE(processors.empty());
    // Taken before the impossible processor is appended, so indexes below real are processors that
    // exist and the last index is the one that must fail.
    const std::size_t real = processors.size();
    processors.push_back(CPU_SETSIZE - 1);  // never there
    std::vector<unsigned> callerBefore;
    ASSERT_TRUE(affinity::CurrentThreadProcessors(callerBefore));

    // Only the real processors are counted. The job for the impossible one does not run, so
    // counting it would keep the meeting from ever being complete.
    test::Rendezvous everyone(real);
    std::vector<int> ranOn(processors.size(), -1);
    std::vector<int> allowed(processors.size(), 0);
    // The jobs write their own elements at the same time. Elements of vector<char> are separate
    // objects, while vector<bool> packs them into shared words, where such writes would be a data
    // race.
    std::vector<char> metTheOthers(processors.size(), 0);
    // The job indexes the result vectors by position i, which also works when processor numbers
    // have gaps: for {0, 2} the second job writes element 1.
    const std::vector<bool> ran = affinity::RunPinnedEach(processors, [&](std::size_t i) {
        ranOn[i] = affinity::CurrentProcessor();
        cpu_set_t set;
        sched_getaffinity(0, sizeof set, &set);
        allowed[i] = CPU_COUNT(&set);
        // A job comes through the meeting point only with the others. Were the processors run one
        // after another, the first job would not find the rest there.
        metTheOthers[i] = everyone.ArriveAndWait();
    });

    ASSERT_EQ(ran.size(), processors.size());
    for (std::size_t i = 0; i < real; ++i) {
        EXPECT_TRUE(ran[i]) << processors[i];
        EXPECT_EQ(ranOn[i], static_cast<int>(processors[i]));
        EXPECT_EQ(allowed[i], 1) << processors[i];
        EXPECT_TRUE(metTheOthers[i]) << "processor " << processors[i] << " ran alone";
    }
    EXPECT_FALSE(ran.back());
    // The untouched initial value shows that the job was not run on some other processor instead.
    EXPECT_EQ(ranOn.back(), -1);
    std::vector<unsigned> callerAfter;
    ASSERT_TRUE(affinity::CurrentThreadProcessors(callerAfter));
    // Pinning must not leak into the calling thread, or later tests would start with a narrower
    // affinity and see fewer processors.
    EXPECT_EQ(callerAfter, callerBefore);
}

TEST(Affinity, AProcessorThatDoesNotExistIsNeverRunOn)
{
    bool ran = false;
    const auto runOn = [&ran](unsigned processor) -> bool {
        return affinity::RunPinnedEach({processor}, [&ran](std::size_t) { ran = true; }).front();
    };
    EXPECT_FALSE(runOn(CPU_SETSIZE - 1));
    // The first number still fits in a cpu_set_t; this one lies far beyond its CPU_SETSIZE bits,
    // so it tests the range rather than the system's refusal.
    EXPECT_FALSE(runOn(100000));
    EXPECT_FALSE(ran);
}

TEST(Affinity, TheMaskIsTheFirstThirtyTwoProcessorsOfTheThreadsAffinity)
{
    cpu_set_t set;
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    std::uint32_t mask = 0;
    ASSERT_TRUE(affinity::ProcessAffinityMask(mask));
    // Both sides are reduced to 0 or 1, since CPU_ISSET promises only non-zero for a member.
    // Processors from 32 upwards have no bit in the mask and are not compared.
    for (int p = 0; p < 32; ++p)
        EXPECT_EQ((mask >> p) & 1u, CPU_ISSET(p, &set) ? 1u : 0u) << p;
}

TEST_F(LiveDetection, EveryAvailableProcessorIsProbedOnItselfWithItsClockEstimate)
{
    // The total is the number of configured processors, which can be larger than the number this
    // process may use. The latter is the number of bits in the mask.
    EXPECT_EQ(set.total, static_cast<std::uint32_t>(sysconf(_SC_NPROCESSORS_CONF)));
    EXPECT_EQ(set.available, static_cast<std::uint32_t>(std::popcount(set.processMask)));
    for (std::size_t k = 0; k < processors.size(); ++k) {
        ASSERT_NE(set.entries[k], nullptr) << k;
        EXPECT_TRUE(set.entries[k]->hasCpuid);
        // The flags test answers 4 for a processor with CPUID, whatever its real family; that
        // comes from the signature in leaf 1.
        EXPECT_EQ(set.entries[k]->flagTestFamily, 4u);
        EXPECT_FLOAT_EQ(set.entries[k]->clock, 1234.0f);
    }
    // The processors are probed side by side, so their estimates come in any order: one on each.
    std::vector<int> expected(processors.begin(), processors.end());
    std::sort(estimatedOn.begin(), estimatedOn.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(estimatedOn, expected);
}

TEST(FlagsRegister, TheAlignmentCheckAndIdFlagsToggleAndAreRestored)
{
    // Bit 18 is the alignment check flag and bit 21 the ID flag, whose toggling shows that CPUID
    // exists.
    EXPECT_TRUE(FlagsBitToggles(18));
    EXPECT_TRUE(FlagsBitToggles(21));
    std::uint64_t flags = 0;
    // The x86-64 calling convention lets a function keep data in the 128 bytes below the stack
    // pointer. Stepping over them first keeps pushfq from overwriting that data. The register
    // output is needed because the stack pointer moves in between.
    asm volatile("sub $128, %%rsp\n\tpushfq\n\tpop %0\n\tadd $128, %%rsp" : "=r"(flags));
    EXPECT_EQ(flags & (1u << 18), 0u);
    // An unaligned access still works, so the alignment check was not left on.
    alignas(8) char bytes[16] = {};
    // The array is aligned to 8, so offset 1 is misaligned for a 4-byte store. With the alignment
    // check left on, this would fault instead of storing. The low byte comes first, so bytes[1]
    // becomes 1.
    asm volatile("movl $1, 1(%0)" : : "r"(bytes) : "memory");
    EXPECT_EQ(bytes[1], 1);
    // The division of the Cyrix test runs; the always-one flag reads back set.
    EXPECT_TRUE(LowFlagsAfterByteDivision() & 0x2);
}

TEST(ExecutionProbes, ThisSystemRunsRdtscAndSseAndDeliversSimdExceptions)
{
    std::uint32_t mxcsrBefore = 0, mxcsrAfter = 0;
    std::uint16_t x87Before = 0, x87After = 0;
    // The division probe has to unmask an exception and leave by way of a signal, so both
    // floating-point control states are saved here to show that it puts them back.
    asm volatile("stmxcsr %0\n\tfnstcw %1" : "=m"(mxcsrBefore), "=m"(x87Before));

    EXPECT_TRUE(RdtscExecutes());
    EXPECT_TRUE(AddpsExecutes());
    EXPECT_TRUE(X87Present());
    const FaultResult division = UnmaskedSimdDivision();
    EXPECT_TRUE(division.faulted);
    // SIGFPE with FPE_FLTDIV means the system handles SIMD floating-point exceptions. On a system
    // that has not enabled them, the processor raises an invalid-opcode fault instead, which
    // arrives as SIGILL.
    EXPECT_EQ(division.signal, SIGFPE);
    EXPECT_EQ(division.code, FPE_FLTDIV);

    asm volatile("stmxcsr %0\n\tfnstcw %1" : "=m"(mxcsrAfter), "=m"(x87After));
    EXPECT_EQ(mxcsrAfter, mxcsrBefore);
    EXPECT_EQ(x87After, x87Before);
}

TEST_F(LiveDetection, SimdExceptionOsSupportReadsYesHere)
{
    std::uint32_t bits = 0;
    // Only the set and slot are passed, so the probes used are the function's defaults and not
    // substitutes.
    ASSERT_TRUE(GetFeatures(set, 0, bits));
    EXPECT_TRUE(feature::Has(bits, feature::kSse));
    EXPECT_TRUE(feature::Has(bits, feature::kSseEnabled));
    EXPECT_TRUE(feature::Has(bits, feature::kSimdExceptions));
    EXPECT_TRUE(feature::Has(bits, feature::kRdtsc));
    EXPECT_TRUE(feature::Has(bits, feature::kPentiumIIICode));
}

// ---- Comparison with Debian's cpuid tool, or /proc/cpuinfo ----

bool ToolInstalled(const char* tool)
{
    // An unset PATH falls back to the two usual directories.
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    // Empty entries are skipped, though a shell would take them as the current directory, so a
    // tool lying there is not found.
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((std::filesystem::path(dir) / tool).c_str(), X_OK) == 0)
            return true;
    return false;
}

// Returns the command's standard output. A failed start gives an empty string, and the exit status
// is not looked at, so callers judge by the text alone.
std::string RunCommand(const char* command)
{
    std::string output;
    if (FILE* pipe = popen(command, "r")) {
        char buffer[4096];
        // The loop appends by length and ends at the first read of zero bytes, so the buffer needs
        // no terminator.
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

// The fields of one processor's block of /proc/cpuinfo.
std::map<std::string, std::string> CpuinfoOf(unsigned processor)
{
    std::ifstream in("/proc/cpuinfo");
    std::map<std::string, std::string> fields;
    // True from the matching "processor" line until the next such line, so only fields of the
    // wanted block are stored. That line itself is not stored, and a processor that is not listed
    // gives an empty map.
    bool mine = false;
    for (std::string line; std::getline(in, line);) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string key = line.substr(0, colon);
        // The kernel pads keys with tabs before the colon. If the key is blank throughout, the
        // search gives npos, and npos + 1 wraps to 0, which erases it all.
        key.erase(key.find_last_not_of(" \t") + 1);
        // The value starts after the colon and one space. A line ending at its colon has no such
        // position, and the length check then gives an empty value instead of an exception from
        // substr.
        const std::string value = colon + 2 <= line.size() ? line.substr(colon + 2) : "";
        if (key == "processor")
            mine = value == std::to_string(processor);
        else if (mine)
            fields[key] = value;
    }
    return fields;
}

std::set<std::string> KernelFlags(const std::string& line)
{
    std::stringstream words(line);
    std::set<std::string> flags;
    for (std::string flag; words >> flag;)
        flags.insert(flag);
    return flags;
}

TEST_F(LiveDetection, AgreesWithTheCpuidToolOrProcCpuinfo)
{
    if (ToolInstalled("cpuid")) {
        // The tool runs once for all processors, and each pass of the loop parses its own
        // processor's part from the same text.
        const std::string raw = RunCommand("cpuid -r 2>/dev/null");
        for (std::size_t k = 0; k < processors.size(); ++k) {
            SCOPED_TRACE("processor " + std::to_string(processors[k]));
            // The tool's blocks are found by processor number, while the set is indexed by slot.
            // With a mask of 0b101, slot 1 is compared with processor 2.
            const std::optional<CpuidDump> dump = CpuidDump::Parse(raw, static_cast<int>(processors[k]));
            ASSERT_TRUE(dump.has_value());
            const std::optional<CpuidTable> theirs = dump->Table();
            const CpuidTable* mine = set.Table(static_cast<unsigned>(k));
            ASSERT_TRUE(theirs && mine);
            EXPECT_EQ(mine->VendorBytes(), theirs->VendorBytes());
            // The decoded fields are compared before the raw register, so a difference is reported
            // by the field it concerns.
            const ProcessorSignature a = DecodeSignature(mine->Leaf(1).eax);
            const ProcessorSignature b = DecodeSignature(theirs->Leaf(1).eax);
            EXPECT_EQ(a.family, b.family);
            EXPECT_EQ(a.model, b.model);
            EXPECT_EQ(a.stepping, b.stepping);
            EXPECT_EQ(a.type, b.type);
            EXPECT_EQ(mine->Leaf(1).eax, theirs->Leaf(1).eax);
            EXPECT_EQ(mine->Leaf(1).edx, theirs->Leaf(1).edx);
            EXPECT_EQ(mine->Leaf(1).ecx, theirs->Leaf(1).ecx);
            EXPECT_EQ(mine->HighestStandardLeaf(), theirs->HighestStandardLeaf());
            EXPECT_EQ(mine->HighestExtendedLeaf(), theirs->HighestExtendedLeaf());
            EXPECT_EQ(BrandString(*mine), BrandString(*theirs));
        }
        return;
    }

    // The kernel's view: its family and model are the display family and model, and it may hide
    // flags the processor reports, never add them.
    const char* const kEdxFlags[32] = {"fpu",  "vme",   "de",    "pse",     "tsc",   "msr", "pae",  "mce",
                                       "cx8",  "apic",  nullptr, "sep",     "mtrr",  "pge", "mca",  "cmov",
                                       "pat",  "pse36", "pn",    "clflush", nullptr, "dts", "acpi", "mmx",
                                       "fxsr", "sse",   "sse2",  "ss",      "ht",    "tm",  "ia64", "pbe"};
    for (std::size_t k = 0; k < processors.size(); ++k) {
        SCOPED_TRACE("processor " + std::to_string(processors[k]));
        // The map is not const because operator[] is used below. A field the kernel leaves out
        // reads as an empty string and fails its comparison.
        std::map<std::string, std::string> cpuinfo = CpuinfoOf(processors[k]);
        if (cpuinfo.empty())
            GTEST_SKIP() << "neither the cpuid tool nor /proc/cpuinfo is available";
        const CpuidTable* mine = set.Table(static_cast<unsigned>(k));
        ASSERT_TRUE(mine);
        const std::uint32_t eax = mine->Leaf(1).eax;
        EXPECT_EQ(cpuinfo["vendor_id"], mine->VendorBytes());
        EXPECT_EQ(cpuinfo["cpu family"], std::to_string(DisplayFamily(eax)));
        EXPECT_EQ(cpuinfo["model"], std::to_string(DisplayModel(eax)));
        EXPECT_EQ(cpuinfo["stepping"], std::to_string(DecodeSignature(eax).stepping));
        const std::set<std::string> shown = KernelFlags(cpuinfo["flags"]);
        // The position in the table is the bit number in EDX of leaf 1. Bits 10 and 20 have no
        // name and are passed over.
        for (int bit = 0; bit < 32; ++bit)
            if (kEdxFlags[bit] && shown.contains(kEdxFlags[bit])) {
                EXPECT_TRUE(mine->Leaf(1).edx & (1u << bit)) << kEdxFlags[bit];
            }
    }
}

// Every instruction set the kernel shows, the processor reports to us too. The converse need not
// hold: the kernel withholds what it does not support or has switched off (and a hypervisor may
// show it a narrower processor than it shows programs), so a flag it leaves out proves nothing.
TEST_F(LiveDetection, InstructionSetsTheKernelShowsAreReported)
{
    for (std::size_t k = 0; k < processors.size(); ++k) {
        SCOPED_TRACE("processor " + std::to_string(processors[k]));
        std::map<std::string, std::string> cpuinfo = CpuinfoOf(processors[k]);
        // The skip ends the whole test at the first processor without flags, so later ones are not
        // compared.
        if (cpuinfo.empty() || cpuinfo["flags"].empty())
            GTEST_SKIP() << "/proc/cpuinfo shows no flags here";
        const std::set<std::string> shown = KernelFlags(cpuinfo["flags"]);
        const CpuidTable* mine = set.Table(static_cast<unsigned>(k));
        ASSERT_TRUE(mine);
        for (const InstructionSetRow& row : InstructionSetRows()) {
            // The kernel lists SSE3 under its older name, so the row's name is translated before
            // the lookup. The other rows are looked up as they stand.
            const std::string kernelName = std::string(row.name) == "sse3" ? "pni" : row.name;
            if (shown.contains(kernelName)) {
                EXPECT_TRUE(ReportsInstructionSet(*mine, row)) << row.name;
            }
        }
    }
}

// ---- Caches compared with the kernel's description, or the C library's ----

struct SeenCache {
    // Size and line are in bytes, and a field that is never filled in stays 0.
    long size = 0;
    long line = 0;
    long ways = 0;  // 0: not known
};

// Reads the first line without its newline, which is all that a kernel attribute file of this kind
// holds. A file that cannot be opened gives an empty string.
std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string text;
    std::getline(in, text);
    return text;
}

// Turns "32K" into 32768 and "8M" into 8388608. strtol leaves end at the first character it did
// not use, which is the unit. Text without a number gives 0.
long ParseSize(const std::string& text)
{
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (end && (*end == 'K' || *end == 'k'))
        value *= 1024;
    else if (end && *end == 'M')
        value *= 1024 * 1024;
    return value;
}

// "L1 Data", "L1 Instruction", "L2", "L3" from the kernel; empty when it describes nothing.
std::map<std::string, SeenCache> KernelCaches(unsigned processor)
{
    std::map<std::string, SeenCache> caches;
    const std::filesystem::path dir = "/sys/devices/system/cpu/cpu" + std::to_string(processor) + "/cache";
    std::error_code error;
    // With the error argument, a directory that cannot be opened gives an empty range instead of
    // an exception, and so an empty map.
    for (const auto& index : std::filesystem::directory_iterator(dir, error)) {
        // The directory can also hold entries that are not caches.
        if (index.path().filename().string().rfind("index", 0) != 0)
            continue;
        const std::string level = ReadText(index.path() / "level");
        std::string type = ReadText(index.path() / "type");
        if (level == "2" && type == "Unified")
            type = "";
        // Level 1 with type "Data" becomes "L1 Data", and level 3 with type "Unified" becomes
        // "L3". These must match the keys of the map built from our own figures.
        const std::string name = "L" + level + (type.empty() || type == "Unified" ? "" : " " + type);
        caches[name] = {ParseSize(ReadText(index.path() / "size")),
                        std::atol(ReadText(index.path() / "coherency_line_size").c_str()),
                        std::atol(ReadText(index.path() / "ways_of_associativity").c_str())};
    }
    return caches;
}

std::map<std::string, SeenCache> LibraryCaches()
{
    std::map<std::string, SeenCache> caches;
    // sysconf gives 0 or -1 for a cache it does not know, and such a cache is left out. An unknown
    // number of ways is raised from -1 to 0, the mark for not known.
    const auto add = [&](const char* name, int size, int line, int ways) {
        if (sysconf(size) > 0)
            caches[name] = {sysconf(size), sysconf(line), std::max(0L, sysconf(ways))};
    };
    add("L1 Data", _SC_LEVEL1_DCACHE_SIZE, _SC_LEVEL1_DCACHE_LINESIZE, _SC_LEVEL1_DCACHE_ASSOC);
    add("L1 Instruction", _SC_LEVEL1_ICACHE_SIZE, _SC_LEVEL1_ICACHE_LINESIZE, _SC_LEVEL1_ICACHE_ASSOC);
    add("L2", _SC_LEVEL2_CACHE_SIZE, _SC_LEVEL2_CACHE_LINESIZE, _SC_LEVEL2_CACHE_ASSOC);
    add("L3", _SC_LEVEL3_CACHE_SIZE, _SC_LEVEL3_CACHE_LINESIZE, _SC_LEVEL3_CACHE_ASSOC);
    return caches;
}

TEST_F(LiveDetection, CachesAgreeWithTheKernelOrTheCLibrary)
{
    CacheInfo info;
    ASSERT_TRUE(GetCacheDetails(set, 0, info));
    // Slot 0 belongs to the first processor in the mask, which need not be processor 0, so its
    // number is looked up.
    std::map<std::string, SeenCache> seen = KernelCaches(processors.at(0));
    const char* source = "/sys/devices/system/cpu";
    if (seen.empty()) {
        seen = LibraryCaches();
        source = "sysconf";
    }
    if (seen.empty())
        GTEST_SKIP() << "no other description of the caches on this machine";
    SCOPED_TRACE(source);

    const std::map<std::string, SeenCache> mine = {
        {"L1 Data", {info.l1DataSize, info.l1DataLine, info.l1DataWays}},
        {"L1 Instruction", {info.l1InstructionSize, info.l1InstructionLine, info.l1InstructionWays}},
        {"L2", {info.l2Size, info.l2Line, info.l2Ways}},
        {"L3", {info.l3Size, info.l3Line, info.l3Ways}},
    };
    EXPECT_FALSE(info.l1Unified);
    EXPECT_TRUE(info.l2Present);
    for (const auto& [name, cache] : mine) {
        const auto found = seen.find(name);
        // A cache the other source does not describe is not compared, so a machine without an L3
        // entry does not fail here.
        if (found == seen.end())
            continue;
        EXPECT_EQ(cache.size, found->second.size) << name;
        EXPECT_EQ(cache.line, found->second.line) << name;
        // Zero ways means the source did not know, so only size and line are compared then.
        if (found->second.ways > 0) {
            EXPECT_EQ(cache.ways, found->second.ways) << name;
        }
    }
}

TEST_F(LiveDetection, FillsTheRecordOfThisMachine)
{
    ProcessorInfo info;
    // The fixture's host is passed on, so the record must carry its fixed clock of 1234.0, along
    // with the counts found in SetUp.
    FillProcessorInfo(info, host, LiveExecutionProbes(), nullptr);
    EXPECT_EQ(info.totalProcessors, static_cast<int>(set.total));
    EXPECT_EQ(info.availableProcessors, static_cast<int>(set.available));
    EXPECT_FLOAT_EQ(info.clock, 1234.0f);
    EXPECT_FALSE(info.processorName.empty());
    EXPECT_TRUE(info.hasMMX);
    EXPECT_TRUE(info.sseUsable);
    EXPECT_NE(info.cacheTexts[0], "");
    // An empty text and the "Not Available" text would each mean that no cache was described, so
    // both are ruled out.
    EXPECT_NE(info.cacheTexts[0], "Not Available");
    EXPECT_EQ(info.operatingSystem, "");
}

}  // namespace
}  // namespace stovix
