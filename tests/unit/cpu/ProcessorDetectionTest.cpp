/*
 * Drives processor detection and the queries on its result with scripted machines instead of the
 * real one. A fake machine supplies the processor count, affinity mask, CPUID answers, clock
 * estimate and faults through its host; detection fills the slots of a set, and the queries read
 * them. The tests pin down how mask bits map to slots, what an empty slot means and which values
 * stand in when a probe cannot measure. Queries need a valid set, so detection comes first.
 */
#include "CpuTestSupport.h"
#include "core/cpu/FeatureBits.h"
#include "core/cpu/ProcessorDetection.h"
#include "core/cpu/ProcessorQueries.h"
#include "core/cpu/VendorCode.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace stovix {
namespace {

// A failed query is recorded but does not stop the test; the starting value is then what the
// caller usually compares.
int VendorOf(const ProcessorSet& set, unsigned index)
{
    int code = -2;
    EXPECT_TRUE(GetVendor(set, index, code));
    return code;
}

class ProcessorDetectionTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The three processors have different vendors, so the vendor found in a slot tells which
        // processor filled it.
        machine.processors[0] = test::LoadDump("intel-pentium.txt");
        machine.processors[1] = test::LoadDump("cyrix-6x86mx.txt");
        machine.processors[2] = test::LoadDump("amd-k6-2.txt");
    }
    test::FakeMachine machine;
    ProcessorSet set;
};

TEST_F(ProcessorDetectionTest, OneProcessorWithAFullMaskFillsOneSlot)
{
    DetectProcessors(set, machine.Host());
    std::uint32_t total = 0;
    std::uint32_t available = 0;
    ASSERT_TRUE(GetProcessorCounts(set, total, available));
    EXPECT_EQ(total, 1u);
    EXPECT_EQ(available, 1u);
    EXPECT_EQ(VendorOf(set, 0), vendor::kIntel);
    EXPECT_EQ(set.entries[1], nullptr);
}

TEST_F(ProcessorDetectionTest, MaskOf0b101ProbesProcessorsZeroAndTwoIntoSlotsZeroAndOne)
{
    machine.count = 3;
    // Slots are filled without gaps: bit 1 is clear, so processor 2 moves up to slot 1. The count
    // of available processors is the number of set bits, 2, and index 2 is therefore out of range.
    machine.mask = 0b101;
    DetectProcessors(set, machine.Host());

    std::uint32_t total = 0;
    std::uint32_t available = 0;
    ASSERT_TRUE(GetProcessorCounts(set, total, available));
    EXPECT_EQ(total, 3u);
    EXPECT_EQ(available, 2u);
    EXPECT_EQ(set.processMask, 0b101u);
    EXPECT_EQ(machine.probed, (std::vector<unsigned>{0, 2}));
    EXPECT_EQ(VendorOf(set, 0), vendor::kIntel);
    EXPECT_EQ(VendorOf(set, 1), vendor::kAmd);
    int vendorCode = 0;
    EXPECT_FALSE(GetVendor(set, 2, vendorCode));
}

TEST_F(ProcessorDetectionTest, MaskBitsBeyondTheProcessorCountAreCountedButNotProbed)
{
    machine.count = 1;
    // Two bits are set but only processor 0 exists. Slot 1 is then within the available count yet
    // empty, so a query has to check both.
    machine.mask = 0b11;
    DetectProcessors(set, machine.Host());
    EXPECT_EQ(set.available, 2u);
    EXPECT_EQ(machine.probed, (std::vector<unsigned>{0}));
    int vendorCode = 0;
    EXPECT_TRUE(GetVendor(set, 0, vendorCode));
    EXPECT_FALSE(GetVendor(set, 1, vendorCode));
}

TEST_F(ProcessorDetectionTest, AnUnreadableMaskLeavesTheSetInvalid)
{
    machine.mask.reset();
    DetectProcessors(set, machine.Host());
    EXPECT_FALSE(set.valid);
    EXPECT_TRUE(machine.probed.empty());
    std::uint32_t total = 0;
    std::uint32_t available = 0;
    EXPECT_FALSE(GetProcessorCounts(set, total, available));
}

TEST_F(ProcessorDetectionTest, AProcessorThatCannotBePinnedOrWhoseProbeFaultsKeepsAnEmptySlot)
{
    machine.count = 3;
    machine.mask = 0b111;
    // Processors 0 and 1 fail in different ways, but each still uses up its slot. Processor 2 thus
    // stays in slot 2, and the available count stays 3.
    machine.unpinnable = {1};
    machine.cpuidFaultsOnLeaf1 = {0};
    DetectProcessors(set, machine.Host());
    ASSERT_TRUE(set.valid);
    EXPECT_EQ(set.available, 3u);
    EXPECT_EQ(set.entries[0], nullptr);  // faulted
    EXPECT_EQ(set.entries[1], nullptr);  // not pinned
    EXPECT_EQ(VendorOf(set, 2), vendor::kAmd);
}

TEST_F(ProcessorDetectionTest, ARunReplacesWhatAnEarlierRunLeftInTheSet)
{
    machine.count = 3;
    machine.mask = 0b111;
    DetectProcessors(set, machine.Host());
    ASSERT_NE(set.entries[2], nullptr);
    // The second run uses fewer slots than the first, so entries left in slots 1 and 2 would be
    // noticed.
    machine.mask = 0b1;
    DetectProcessors(set, machine.Host());
    EXPECT_EQ(set.available, 1u);
    EXPECT_EQ(set.entries[1], nullptr);
    EXPECT_EQ(set.entries[2], nullptr);
    ReleaseProcessors(set);
    EXPECT_EQ(set.entries[0], nullptr);
}

TEST_F(ProcessorDetectionTest, ClockCases)
{
    struct Case {
        const char* name;
        bool timeStampCounter;
        std::function<float()> estimate;
        float clock;
        bool clockQuery;
        int estimates;
    };
    const Case cases[] = {
        {"measured", true, [] { return 451.33f; }, 451.33f, true, 1},
        {"no time-stamp counter", false, [] { return 451.0f; }, 100.0f, true, 0},
        {"estimate faults", true,
         [] {
             test::IllegalInstruction();
             return 451.0f;
         },
         100.0f, true, 1},
        {"no performance counter", true, [] { return 0.0f; }, 0.0f, false, 1},
    };
    for (const Case& c : cases) {
        test::FakeMachine fake;
        fake.processors[0] = test::LoadDump("intel-pentium.txt");
        // Bit 4 of EDX announces the time-stamp counter. Clearing it turns 0x3bf into 0x3af and
        // leaves the other features alone, and the estimator must then not be called at all.
        if (!c.timeStampCounter)
            test::SetLeaf(fake.processors[0], 1, 0x52c, 0, 0, 0x3bf & ~0x10u);
        fake.estimateClock = c.estimate;
        ProcessorSet probed;
        DetectProcessors(probed, fake.Host());
        ASSERT_NE(probed.entries[0], nullptr) << c.name;
        EXPECT_FLOAT_EQ(probed.entries[0]->clock, c.clock) << c.name;
        EXPECT_EQ(fake.estimates, c.estimates) << c.name;
        float mhz = -1.0f;
        EXPECT_EQ(GetClockSpeed(probed, 0, mhz), c.clockQuery) << c.name;
        if (c.clockQuery) {
            EXPECT_FLOAT_EQ(mhz, c.clock) << c.name;
        }
    }
}

TEST_F(ProcessorDetectionTest, WithoutAClockEstimatorTheClockIsUnknown)
{
    DetectionHost host = machine.Host();
    // An empty std::function throws when called, so detection has to test for it first.
    host.estimateClock = nullptr;
    DetectProcessors(set, host);
    float mhz = 0.0f;
    EXPECT_FALSE(GetClockSpeed(set, 0, mhz));
}

TEST(FlagsTest, Cases)
{
    // The two toggles choose the case: no alignment flag means family 3, the ID flag means CPUID.
    // In between, the flags after a division decide: 2, with only the always-one flag set, gives
    // vendor hint 2, and 0x46 gives -1, no hint.
    struct Case {
        const char* name;
        bool alignmentToggles;
        bool idToggles;
        std::uint8_t divisionFlags;
        FlagsTestResult expected;
    };
    const Case cases[] = {
        {"80386", false, false, 2, {false, 3, -1}},
        {"80486 without CPUID", true, false, 0x46, {false, 4, -1}},
        {"Cyrix 486", true, false, 2, {false, 4, 2}},
        {"CPUID", true, true, 2, {true, 4, -1}},
    };
    for (const Case& c : cases) {
        DetectionHost host;
        int divisions = 0;
        // Bit 18 is answered from the alignment column and any other bit from the ID column.
        host.flagsBitToggles = [&](int bit) { return bit == 18 ? c.alignmentToggles : c.idToggles; };
        host.lowFlagsAfterDivision = [&] {
            ++divisions;
            return c.divisionFlags;
        };
        const FlagsTestResult result = RunFlagsTest(host);
        EXPECT_EQ(result.hasCpuid, c.expected.hasCpuid) << c.name;
        EXPECT_EQ(result.family, c.expected.family) << c.name;
        EXPECT_EQ(result.vendorHint, c.expected.vendorHint) << c.name;
        // Only a family-4 processor without CPUID takes the division test.
        EXPECT_EQ(divisions, c.alignmentToggles && !c.idToggles ? 1 : 0) << c.name;
    }
}

TEST(ProbeProcessor, AProcessorWithoutCpuidHasNoTableAndAnswersByItsHint)
{
    test::FakeMachine machine;
    DetectionHost host = machine.Host();
    // Only the alignment flag toggles, so the processor counts as a 486 without CPUID. The
    // division result of 2 below then supplies the vendor hint.
    host.flagsBitToggles = [](int bit) { return bit == 18; };
    host.lowFlagsAfterDivision = [] { return std::uint8_t{2}; };
    host.cpuid = [](std::uint32_t, std::uint32_t) -> CpuidRegs {
        ADD_FAILURE() << "CPUID executed on a processor without it";
        return {};
    };
    ProcessorSet set;
    DetectProcessors(set, host);
    ASSERT_NE(set.entries[0], nullptr);
    EXPECT_FALSE(set.entries[0]->cpuid.has_value());
    EXPECT_FLOAT_EQ(set.entries[0]->clock, 100.0f);
    EXPECT_EQ(VendorOf(set, 0), vendor::kCyrix);
    int family = 0, model = 0, stepping = 0, type = 0;
    // Without a table there is no signature to read, while the vendor query above could still
    // answer from the hint.
    EXPECT_FALSE(GetSignature(set, 0, family, model, stepping, type));
    EXPECT_EQ(machine.estimates, 0);
}

TEST(ProbeProcessor, AFaultInTheFlagsTestLeavesNoEntry)
{
    test::FakeMachine machine;
    DetectionHost host = machine.Host();
    // The fault must be caught within ProbeProcessor, which answers with a null pointer instead of
    // letting the signal end the test program.
    host.flagsBitToggles = [](int) -> bool {
        test::IllegalInstruction();
        return true;
    };
    EXPECT_EQ(ProbeProcessor(host), nullptr);
}

TEST(ProcessorQueries, EveryQueryFailsOnAnInvalidSetAnIndexOutOfRangeOrAnEmptySlot)
{
    ProcessorSet invalid = test::SetOf("intel-pentium-iii.txt");
    invalid.valid = false;
    ProcessorSet emptySlot = test::SetOf("intel-pentium-iii.txt");
    // Raising the count puts index 1 in range, so its query can fail only because the slot is
    // empty. In the unchanged set the same index fails on range.
    emptySlot.available = 2;
    const ProcessorSet good = test::SetOf("intel-pentium-iii.txt");

    using Query = std::function<bool(const ProcessorSet&, unsigned)>;
    // Each entry adapts one query to a common shape. The output variables are left uninitialised
    // because only the returned bool is examined.
    const std::pair<const char*, Query> queries[] = {
        {"signature",
         [](const ProcessorSet& s, unsigned i) {
             int a, b, c, d;
             return GetSignature(s, i, a, b, c, d);
         }},
        {"vendor",
         [](const ProcessorSet& s, unsigned i) {
             int v;
             return GetVendor(s, i, v);
         }},
        {"clock",
         [](const ProcessorSet& s, unsigned i) {
             float f;
             return GetClockSpeed(s, i, f);
         }},
        {"features",
         [](const ProcessorSet& s, unsigned i) {
             std::uint32_t b;
             return GetFeatures(s, i, b, test::Fixed());
         }},
    };
    for (const auto& [name, query] : queries) {
        EXPECT_TRUE(query(good, 0)) << name;
        EXPECT_FALSE(query(good, 1)) << name;
        EXPECT_FALSE(query(invalid, 0)) << name;
        EXPECT_FALSE(query(emptySlot, 1)) << name;
        // Index 40 is beyond the 32 bits of a processor mask, so it must be refused before a slot
        // is looked up.
        EXPECT_FALSE(query(good, 40)) << name;
    }
}

TEST(ProcessorQueries, SignatureUsesTheBaseFieldsOnly)
{
    const ProcessorSet set = test::SetOf("build-machine-amd.txt");
    int family = 0, model = 0, stepping = 0, type = 0;
    ASSERT_TRUE(GetSignature(set, 0, family, model, stepping, type));
    // Leaf 1 EAX 0x00B00F21: extended family 0xB and extended model 0 are not added.
    EXPECT_EQ(family, 15);
    // The hexadecimal digits of 0xF21 are family 15, model 2 and stepping 1, and the type bits
    // above them are 0.
    EXPECT_EQ(model, 2);
    EXPECT_EQ(stepping, 1);
    EXPECT_EQ(type, 0);
}

TEST(ProcessorQueries, AVendorStringDifferingInAnyOfItsTwelveBytesIsUnknown)
{
    EXPECT_EQ(VendorCodeFromBytes("GenuineIntel"), vendor::kIntel);
    EXPECT_EQ(VendorCodeFromBytes("AuthenticAMD"), vendor::kAmd);
    EXPECT_EQ(VendorCodeFromBytes("CyrixInstead"), vendor::kCyrix);
    EXPECT_EQ(VendorCodeFromBytes("CentaurHauls"), vendor::kCentaur);
    for (std::size_t i = 0; i < 12; ++i) {
        std::string bytes = "GenuineIntel";
        // Flipping bit 0x20 changes the case of a letter, so "GenuineIntel" becomes "genuineIntel"
        // in the first round. The comparison must be exact in each position.
        bytes[i] ^= 0x20;
        EXPECT_EQ(VendorCodeFromBytes(bytes), vendor::kUnknown) << bytes;
    }
    // The explicit length keeps the trailing null in the view, making 13 bytes. A match on the
    // first 12 alone must not be enough.
    EXPECT_EQ(VendorCodeFromBytes(std::string_view("GenuineIntel\0", 13)), vendor::kUnknown);
    EXPECT_EQ(VendorCodeFromBytes("HygonGenuine"), vendor::kUnknown);
}

}  // namespace
}  // namespace stovix
