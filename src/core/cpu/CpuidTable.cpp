/*
 * Copies a processor's CPUID answers into one vector, standard leaves first and extended leaves
 * straight after, with the subleaves kept in separate members. Read fixes both ranges before it
 * stores anything, and Slot later turns a leaf number into a vector index from those same two
 * limits. The lookups never query the processor again and answer an unknown leaf with zeros or an
 * empty list.
 */
#include "core/cpu/CpuidTable.h"

namespace stovix {
namespace {

// Ends the enumeration when no subleaf ever answers type 0; the 32 read by then are kept and count
// as success.
constexpr std::uint32_t kMaxCacheSubLeaves = 32;

CpuidLeaf ToLeaf(const CpuidRegs& regs)
{
    return {regs.eax, regs.ebx, regs.edx, regs.ecx};
}

void AppendBytes(std::string& text, std::uint32_t word)
{
    // Lowest byte first, as x86 stores a word in memory: 0x64636261 appends "abcd".
    for (int i = 0; i < 4; ++i)
        text.push_back(static_cast<char>((word >> (8 * i)) & 0xff));
}

// Subleaves until the cache type (EAX bits 0-4) reads 0. False on a fault.
bool ReadCacheSubLeaves(const CpuidQuery& cpuid, std::uint32_t leaf, std::vector<CpuidLeaf>& out)
{
    for (std::uint32_t sub = 0; sub < kMaxCacheSubLeaves; ++sub) {
        const std::optional<CpuidRegs> regs = cpuid(leaf, sub);
        if (!regs)
            return false;
        if ((regs->eax & 0x1f) == 0)
            break;
        out.push_back(ToLeaf(*regs));
    }
    return true;
}

}  // namespace

std::uint32_t CpuidTable::FindHighestExtendedLeaf(const CpuidQuery& cpuid)
{
    const std::optional<CpuidRegs> leaf0 = cpuid(0, 0);
    if (!leaf0)
        return 0;
    const std::optional<CpuidRegs> highest = cpuid(leaf0->eax, 0);
    const std::optional<CpuidRegs> extended = cpuid(kExtendedBase, 0);
    if (!highest || !extended)
        return 0;
    // This has to precede the bit 31 test: echoed data may happen to have that bit set in EAX and
    // would then pass for a highest extended leaf.
    if (*extended == *highest)
        return 0;  // the processor echoes its highest standard leaf
    return (extended->eax & 0x80000000u) ? extended->eax : 0;
}

std::optional<CpuidTable> CpuidTable::Read(const CpuidQuery& cpuid)
{
    const std::optional<CpuidRegs> leaf0 = cpuid(0, 0);
    if (!leaf0)
        return std::nullopt;

    CpuidTable table;
    table.m_highestStandard = leaf0->eax;
    table.m_highestExtended = FindHighestExtendedLeaf(cpuid);
    // Checked before the reserve and the loops below, whose cost grows with these two values.
    if (table.m_highestStandard > kMaxStandardLeaf || table.m_highestExtended > kMaxExtendedLeaf)
        return std::nullopt;

    // Both ranges include their last leaf, hence the + 1. Highest leaves 0xD and 0x80000008 give
    // 14 + 9 = 23.
    std::size_t count = std::size_t{table.m_highestStandard} + 1;
    if (table.m_highestExtended != 0)
        count += std::size_t{table.m_highestExtended - kExtendedBase} + 1;
    table.m_leaves.reserve(count);

    for (std::uint32_t leaf = 0;; ++leaf) {
        const std::optional<CpuidRegs> regs = cpuid(leaf, 0);
        if (!regs)
            return std::nullopt;
        table.m_leaves.push_back(ToLeaf(*regs));
        if (leaf == table.m_highestStandard)
            break;
    }
    if (table.m_highestExtended != 0) {
        for (std::uint32_t leaf = kExtendedBase;; ++leaf) {
            const std::optional<CpuidRegs> regs = cpuid(leaf, 0);
            if (!regs)
                return std::nullopt;
            table.m_leaves.push_back(ToLeaf(*regs));
            if (leaf == table.m_highestExtended)
                break;
        }
    }

    // A leaf above the highest standard one is not queried, since a processor may answer it with
    // another leaf's data; its member stays zero.
    for (const auto& [leaf, stored] : {std::pair{0x7u, &table.m_leaf7Sub1}, std::pair{0xDu, &table.m_leafDSub1}}) {
        if (table.m_highestStandard < leaf)
            continue;
        const std::optional<CpuidRegs> regs = cpuid(leaf, 1);
        if (!regs)
            return std::nullopt;
        *stored = ToLeaf(*regs);
    }
    if (table.m_highestStandard >= kIntelCacheLeaf && !ReadCacheSubLeaves(cpuid, kIntelCacheLeaf, table.m_intelCaches))
        return std::nullopt;
    if (table.m_highestExtended >= kAmdCacheLeaf && !ReadCacheSubLeaves(cpuid, kAmdCacheLeaf, table.m_amdCaches))
        return std::nullopt;
    return table;
}

std::optional<std::size_t> CpuidTable::Slot(std::uint32_t leaf) const
{
    if (leaf <= m_highestStandard && leaf < kExtendedBase)
        return leaf;
    // With a highest standard leaf of 0xD, leaf 0x80000002 lands at 14 + 2 = 16. This holds only
    // while Read stores every leaf of both ranges without a gap.
    if (m_highestExtended != 0 && leaf >= kExtendedBase && leaf <= m_highestExtended)
        return std::size_t{m_highestStandard} + 1 + (leaf - kExtendedBase);
    return std::nullopt;
}

bool CpuidTable::HasLeaf(std::uint32_t leaf) const
{
    return Slot(leaf).has_value();
}

const CpuidLeaf& CpuidTable::Leaf(std::uint32_t leaf) const
{
    static const CpuidLeaf kAbsent;
    const std::optional<std::size_t> slot = Slot(leaf);
    // The size test covers a default-constructed table, where Slot(0) yields 0 although no leaf is
    // stored. kAbsent is static so that the returned reference stays valid.
    return slot && *slot < m_leaves.size() ? m_leaves[*slot] : kAbsent;
}

const std::vector<CpuidLeaf>& CpuidTable::SubLeaves(std::uint32_t leaf) const
{
    static const std::vector<CpuidLeaf> kNone;
    if (leaf == kIntelCacheLeaf)
        return m_intelCaches;
    if (leaf == kAmdCacheLeaf)
        return m_amdCaches;
    return kNone;
}

const CpuidLeaf& CpuidTable::SubLeaf(std::uint32_t leaf, std::uint32_t subleaf) const
{
    static const CpuidLeaf kAbsent;
    if (subleaf == 0)
        return Leaf(leaf);
    if (subleaf == 1 && leaf == 0x7 && HasLeaf(leaf))
        return m_leaf7Sub1;
    if (subleaf == 1 && leaf == 0xD && HasLeaf(leaf))
        return m_leafDSub1;
    // Cache subleaves above 0 also end here, even when stored; they are reached through SubLeaves.
    return kAbsent;
}

std::string CpuidTable::VendorBytes() const
{
    // EDX comes before ECX because the vendor string is spread over the registers in that order.
    const CpuidLeaf& leaf0 = Leaf(0);
    std::string bytes;
    AppendBytes(bytes, leaf0.ebx);
    AppendBytes(bytes, leaf0.edx);
    AppendBytes(bytes, leaf0.ecx);
    return bytes;
}

}  // namespace stovix
