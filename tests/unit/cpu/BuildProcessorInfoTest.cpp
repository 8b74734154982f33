/*
 * Feeds recorded CPUID answers through FillProcessorInfo and checks the record that comes out,
 * along with the progress numbers sent to the event log. The fixture holds a fake machine and a
 * log listener; a test sets the processor count, mask or registers first, then Fill runs the whole
 * query and returns the record. Later tests spoil one input at a time, such as the mask or leaf 2,
 * to show which fields are still filled.
 */
#include "CpuTestSupport.h"
#include "core/cpu/BuildProcessorInfo.h"
#include "core/cpu/CacheTexts.h"
#include "core/cpu/ProcessorName.h"
#include "core/log/EventLog.h"
#include "core/strings/StringIds.h"

#include <gtest/gtest.h>
#include <vector>

namespace stovix {
namespace {

// Keeps just the event numbers in arrival order, so a test can compare the sequence without
// depending on message texts.
struct RecordedNumbers : EventLogListener {
    std::vector<int> numbers;
    void EventAdded(const TraceEvent& event, int) override { numbers.push_back(event.GetNumber()); }
};

class BuildProcessorInfoTest : public testing::Test {
protected:
    void SetUp() override
    {
        EventLog::Instance().Attach(&log);
        log.numbers.clear();  // what earlier tests logged is replayed on attaching
    }
    // The log is a singleton that outlives the fixture, so it has to let go of the listener before
    // that member is destroyed.
    void TearDown() override { EventLog::Instance().Detach(); }

    ProcessorInfo Fill(const std::string& dump, test::Verdicts verdicts = {})
    {
        machine.processors[0] = test::LoadDump(dump);
        // Both slots get the same recording, so a test with two processors needs no second dump.
        // Slot 0 is overwritten here, which is why tests with edited registers call the other
        // overload.
        machine.processors[1] = machine.processors[0];
        return Fill(verdicts);
    }

    ProcessorInfo Fill(test::Verdicts verdicts = {})
    {
        ProcessorInfo info;
        // Fixed texts make these two fields comparable on whatever machine runs the tests. The
        // trailing blank in the system name has to come through untrimmed.
        FillProcessorInfo(info, machine.Host(), test::Fixed(verdicts), [](std::string& os, std::string& memory) {
            os = "Debian GNU/Linux 12 (bookworm) ";
            memory = "256 MB";
        });
        return info;
    }

    RecordedNumbers log;
    test::FakeMachine machine;
};

TEST_F(BuildProcessorInfoTest, FillsEveryFieldFromTheFirstAvailableProcessor)
{
    machine.count = 2;
    machine.mask = 0b11;
    const ProcessorInfo info = Fill("intel-pentium-iii.txt");

    EXPECT_EQ(log.numbers, (std::vector<int>{ids::kDetectingProcessors, ids::kReadingCacheInfo}));
    EXPECT_EQ(info.totalProcessors, 2);
    EXPECT_EQ(info.availableProcessors, 2);
    EXPECT_EQ(info.family, 6);
    EXPECT_EQ(info.model, 7);
    EXPECT_EQ(info.stepping, 2);
    EXPECT_EQ(info.type, 0);
    EXPECT_EQ(info.vendor, 0);
    EXPECT_EQ(info.processorName, "Intel Pentium III");
    EXPECT_EQ(info.processorCode, 110);
    EXPECT_FLOAT_EQ(info.clock, 451.0f);
    // The first two groups are the processor signature 0x00000672, the same value that yields
    // family 6, model 7 and stepping 2 above.
    EXPECT_EQ(info.serialNumber, "0000-0672-0003-A8B1-0C6F-4E2D");
    EXPECT_TRUE(info.hasMMX);
    EXPECT_TRUE(info.sseUsable);
    EXPECT_FALSE(info.has3DNow);
    // The texts run size, ways, line for L1 data, L1 instruction, L2 and L3, in that order.
    EXPECT_EQ(info.cacheTexts, (CacheTexts{"16 KB", "4 ways", "32 Bytes", "16 KB", "4 ways", "32 Bytes", "512 KB",
                                           "4 ways", "32 Bytes", "Not Available", "Not Available", "Not Available"}));
    EXPECT_EQ(info.instructionSets, (std::vector<std::string>{"fxsr"}));
    EXPECT_EQ(info.operatingSystem, "Debian GNU/Linux 12 (bookworm) ");
    EXPECT_EQ(info.totalMemory, "256 MB");
}

TEST_F(BuildProcessorInfoTest, CapabilityFlagsAndSerialOfOtherProcessors)
{
    const ProcessorInfo k62 = Fill("amd-k6-2.txt");
    EXPECT_TRUE(k62.hasMMX);
    EXPECT_FALSE(k62.sseUsable);
    EXPECT_TRUE(k62.has3DNow);
    EXPECT_EQ(k62.serialNumber, "Not Available");
    EXPECT_EQ(k62.processorName, "AMD-K6(tm) 3D processor");

    // SSE reported but not enabled by the system.
    const ProcessorInfo disabled = Fill("intel-pentium-iii.txt", {.addps = false});
    EXPECT_FALSE(disabled.sseUsable);

    // The serial-number feature with leaf 2 as the highest standard leaf: an empty serial.
    CpuidDump leaf2Only = test::LoadDump("intel-pentium-iii.txt");
    const CpuidRegs leaf0 = leaf2Only.Get(0);
    // The vendor registers are kept, so the processor is still recognised as Intel, while leaf 3
    // with the lower part of the serial number is out of reach.
    test::SetLeaf(leaf2Only, 0, 2, leaf0.ebx, leaf0.ecx, leaf0.edx);
    machine.processors[0] = leaf2Only;
    EXPECT_EQ(Fill().serialNumber, "");
}

TEST_F(BuildProcessorInfoTest, InvariantTimeStampCounterComesFromTheFirstProcessorsPowerLeaf)
{
    EXPECT_TRUE(Fill("intel-core-i7-2600.txt").invariantTsc);
    EXPECT_FALSE(Fill("intel-pentium-4.txt").invariantTsc);
}

TEST_F(BuildProcessorInfoTest, TheCodeReadsTheNamingRecordWhileTheTextsShowEveryDescriptor)
{
    struct Case {
        const char* what;
        std::uint32_t leaf1Eax;
        std::uint32_t leaf2Edx;
        int code;
        const char* l2Size;
    };
    const Case cases[] = {
        // 0x84 (1 MB, 8 ways) is not a naming row: the naming record has no L2 size, so a Pentium III
        // stays a Pentium III and is not taken for a Xeon.
        {"family 6 model 7, 0x84", 0x00000672, 0x0c040884, 110, "1024 KB"},
        // 0x40 after 0x43 empties the naming record's L2 (a Celeron); the manual reads 0x40 there
        // as "no L3".
        {"family 6 model 5, 0x43 then 0x40", 0x00000652, 0x0c084043, 112, "512 KB"},
        {"family 6 model 6, 0x82", 0x00000665, 0x0c040882, 114, "256 KB"},
    };
    for (const Case& c : cases) {
        CpuidDump dump = test::LoadDump("intel-pentium-ii.txt");
        const CpuidRegs leaf1 = dump.Get(1);
        test::SetLeaf(dump, 1, c.leaf1Eax, leaf1.ebx, leaf1.ecx, leaf1.edx);
        // The low byte of EAX is the call count of 1. EDX is read low byte first, so 0x0c084043
        // gives 0x43, 0x40, 0x08 and 0x0C: 512 KB of L2, then the 0x40 that the two records read
        // differently.
        test::SetLeaf(dump, 2, 0x03020101, 0, 0, c.leaf2Edx);
        machine.processors[0] = dump;
        const ProcessorInfo info = Fill();
        EXPECT_EQ(info.processorCode, c.code) << c.what;
        EXPECT_EQ(info.processorName, ProcessorNameForCode(c.code, info.features)) << c.what;
        EXPECT_EQ(info.cacheTexts[cache_text::kL2Size], c.l2Size) << c.what;
    }
}

TEST_F(BuildProcessorInfoTest, WithoutCacheInformationTheCacheTextsStayEmpty)
{
    const ProcessorInfo info = Fill("intel-pentium-mmx.txt");
    // A processor without cache information gets default texts, unlike one whose query fails,
    // where a record of zeros is formatted.
    EXPECT_EQ(info.cacheTexts, CacheTexts{});
    EXPECT_EQ(info.processorName, "Intel Pentium with MMX");
    EXPECT_EQ(log.numbers, (std::vector<int>{ids::kDetectingProcessors, ids::kReadingCacheInfo}));
}

TEST_F(BuildProcessorInfoTest, ACacheQueryThatFailsLeavesTheTextsOfAnAllZeroRecord)
{
    CpuidDump dump = test::LoadDump("intel-pentium-ii.txt");
    test::SetLeaf(dump, 2, 0x03020102, 0, 0, 0x0c040843);  // call count 2
    machine.processors[0] = dump;
    const ProcessorInfo info = Fill();
    // An all-zero record is not unified and has neither L2 nor L3 present, so both L1 groups say
    // "Not Available" and the last six texts are empty.
    EXPECT_EQ(info.cacheTexts, (CacheTexts{"Not Available", "Not Available", "Not Available", "Not Available",
                                           "Not Available", "Not Available", "", "", "", "", "", ""}));
}

TEST_F(BuildProcessorInfoTest, AnUnreadableMaskLeavesTheDetectedFieldsAtTheirInitialValues)
{
    machine.mask.reset();
    const ProcessorInfo info = Fill("intel-pentium-iii.txt");
    EXPECT_EQ(info.totalProcessors, 0);
    EXPECT_EQ(info.availableProcessors, 0);
    EXPECT_EQ(info.family, 0);
    EXPECT_EQ(info.processorName, "");
    EXPECT_EQ(info.processorCode, 0);
    EXPECT_EQ(info.clock, 0.0f);
    EXPECT_FALSE(info.hasMMX);
    EXPECT_EQ(info.cacheTexts, CacheTexts{});
    // Without the feature word the serial number reads as absent.
    EXPECT_EQ(info.serialNumber, "Not Available");
    // These two come from the callback and not from the processors, so the missing mask does not
    // affect them.
    EXPECT_EQ(info.operatingSystem, "Debian GNU/Linux 12 (bookworm) ");
    EXPECT_EQ(info.totalMemory, "256 MB");
    EXPECT_EQ(log.numbers, (std::vector<int>{ids::kDetectingProcessors, ids::kReadingCacheInfo}));
}

TEST_F(BuildProcessorInfoTest, AnEmptyFirstSlotLeavesItsFieldsButNotTheCounts)
{
    machine.count = 2;
    machine.mask = 0b11;
    // Processor 0 cannot be pinned, so its slot stays empty. Processor 1 holds the same Athlon
    // recording, yet the fields are not taken from it instead.
    machine.unpinnable = {0};
    const ProcessorInfo info = Fill("amd-athlon.txt");
    EXPECT_EQ(info.totalProcessors, 2);
    EXPECT_EQ(info.availableProcessors, 2);
    EXPECT_EQ(info.processorName, "");
    EXPECT_EQ(info.vendor, 0);
}

}  // namespace
}  // namespace stovix
