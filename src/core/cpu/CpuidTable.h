#pragma once

#include "platform/Cpuid.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace stovix {

// One CPUID leaf as the table keeps it: EAX, EBX, EDX, ECX, so that the twelve bytes after EAX of
// leaf 0 spell the vendor string in reading order.
struct CpuidLeaf {
    std::uint32_t eax = 0;
    std::uint32_t ebx = 0;
    std::uint32_t edx = 0;
    std::uint32_t ecx = 0;
    friend bool operator==(const CpuidLeaf&, const CpuidLeaf&) = default;
};

// Answers one CPUID query (leaf, subleaf), or nothing when executing it faulted.
using CpuidQuery = std::function<std::optional<CpuidRegs>(std::uint32_t leaf, std::uint32_t subleaf)>;

// A copy of every CPUID leaf of one processor: standard leaves 0 to the highest standard leaf,
// then extended leaves 0x80000000 to the highest extended leaf (none when that is 0). The cache
// leaves that are enumerated by subleaf (4 and 0x8000001D) are kept with all their subleaves, and
// subleaf 1 of leaves 7 and 0xD, which report instruction sets, beside subleaf 0.
// Decoding works on this copy only, so a recorded processor decodes like a live one.
class CpuidTable {
public:
    static constexpr std::uint32_t kExtendedBase = 0x80000000;
    static constexpr std::uint32_t kIntelCacheLeaf = 4;
    static constexpr std::uint32_t kAmdCacheLeaf = 0x8000001D;
    // More leaves than any processor has: a processor or recording that claims them is damaged,
    // and reading them all would cost time and memory set by one register value.
    static constexpr std::uint32_t kMaxStandardLeaf = 0x1000;
    static constexpr std::uint32_t kMaxExtendedLeaf = 0x80001000;

    // Reads the table through `cpuid`: leaf 0 for the highest standard leaf, the extended-leaf
    // test, then every leaf in both ranges. Nothing when a query outside the extended-leaf test
    // faults, or when either range claims more leaves than the limits above.
    static std::optional<CpuidTable> Read(const CpuidQuery& cpuid);

    // The extended-leaf test: leaf 0 gives the highest standard leaf n; when leaf 0x80000000
    // answers exactly what leaf n answers the processor echoes and has no extended leaves (0);
    // otherwise its EAX when bit 31 is set, else 0. A fault anywhere in the test gives 0.
    static std::uint32_t FindHighestExtendedLeaf(const CpuidQuery& cpuid);

    std::uint32_t HighestStandardLeaf() const { return m_highestStandard; }
    std::uint32_t HighestExtendedLeaf() const { return m_highestExtended; }
    std::size_t LeafCount() const { return m_leaves.size(); }

    // True when `leaf` lies in one of the two ranges the table holds.
    bool HasLeaf(std::uint32_t leaf) const;
    // The stored leaf; all zero when the table does not hold it.
    const CpuidLeaf& Leaf(std::uint32_t leaf) const;
    // Subleaves 0, 1, ... of a cache leaf up to (not including) the first of cache type 0.
    const std::vector<CpuidLeaf>& SubLeaves(std::uint32_t leaf) const;
    // A stored subleaf: subleaf 0 of any leaf the table holds, subleaf 1 of leaves 7 and 0xD;
    // all zero for any other.
    const CpuidLeaf& SubLeaf(std::uint32_t leaf, std::uint32_t subleaf) const;
    // The twelve bytes EBX, EDX, ECX of leaf 0.
    std::string VendorBytes() const;

private:
    std::optional<std::size_t> Slot(std::uint32_t leaf) const;

    std::uint32_t m_highestStandard = 0;
    std::uint32_t m_highestExtended = 0;
    std::vector<CpuidLeaf> m_leaves;  // standard leaves, then extended leaves
    std::vector<CpuidLeaf> m_intelCaches;
    std::vector<CpuidLeaf> m_amdCaches;
    CpuidLeaf m_leaf7Sub1;
    CpuidLeaf m_leafDSub1;
};

}  // namespace stovix
