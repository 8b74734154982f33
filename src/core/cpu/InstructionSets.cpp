/*
 * Answers which instruction sets a processor reports, driven by one constant table. Each row names
 * the leaf, subleaf, register and bit to look at, so a new instruction set needs only a new row.
 * ReportsInstructionSet tests a single row against a CPUID table, and ReportedInstructionSets
 * applies it to all rows and collects the names. Nothing is executed here; the answers come from
 * the table passed in.
 */
#include "core/cpu/InstructionSets.h"

namespace stovix {
namespace {

using enum CpuidRegister;

constexpr std::uint32_t kExtended = 0x80000001;

// Reported names come out in this order. Example: the AVX2 row selects bit 5 of EBX in leaf 7,
// subleaf 0.
constexpr InstructionSetRow kRows[] = {
    {"fxsr", "FXSAVE/FXRSTOR", 1, 0, Edx, 24},
    {"ht", "Hyper-Threading (HTT)", 1, 0, Edx, 28},
    {"sse3", "SSE3", 1, 0, Ecx, 0},
    {"pclmulqdq", "PCLMULQDQ", 1, 0, Ecx, 1},
    {"ssse3", "SSSE3", 1, 0, Ecx, 9},
    {"fma", "FMA3", 1, 0, Ecx, 12},
    {"cx16", "CMPXCHG16B", 1, 0, Ecx, 13},
    {"sse4_1", "SSE4.1", 1, 0, Ecx, 19},
    {"sse4_2", "SSE4.2", 1, 0, Ecx, 20},
    {"movbe", "MOVBE", 1, 0, Ecx, 22},
    {"popcnt", "POPCNT", 1, 0, Ecx, 23},
    {"aes", "AES-NI", 1, 0, Ecx, 25},
    {"xsave", "XSAVE/XRSTOR", 1, 0, Ecx, 26},
    {"avx", "AVX", 1, 0, Ecx, 28},
    {"f16c", "F16C", 1, 0, Ecx, 29},
    {"rdrand", "RDRAND", 1, 0, Ecx, 30},
    {"fsgsbase", "RDFSBASE/WRFSBASE", 7, 0, Ebx, 0},
    {"bmi1", "BMI1", 7, 0, Ebx, 3},
    {"avx2", "AVX2", 7, 0, Ebx, 5},
    {"bmi2", "BMI2", 7, 0, Ebx, 8},
    {"avx512f", "AVX-512 Foundation", 7, 0, Ebx, 16},
    {"avx512dq", "AVX-512 DQ", 7, 0, Ebx, 17},
    {"rdseed", "RDSEED", 7, 0, Ebx, 18},
    {"adx", "ADX (ADCX/ADOX)", 7, 0, Ebx, 19},
    {"avx512ifma", "AVX-512 IFMA", 7, 0, Ebx, 21},
    {"clflushopt", "CLFLUSHOPT", 7, 0, Ebx, 23},
    {"clwb", "CLWB", 7, 0, Ebx, 24},
    {"avx512cd", "AVX-512 CD", 7, 0, Ebx, 28},
    {"sha_ni", "SHA extensions", 7, 0, Ebx, 29},
    {"avx512bw", "AVX-512 BW", 7, 0, Ebx, 30},
    {"avx512vl", "AVX-512 VL", 7, 0, Ebx, 31},
    {"avx512vbmi", "AVX-512 VBMI", 7, 0, Ecx, 1},
    {"avx512_vbmi2", "AVX-512 VBMI2", 7, 0, Ecx, 6},
    {"gfni", "GFNI", 7, 0, Ecx, 8},
    {"vaes", "VAES", 7, 0, Ecx, 9},
    {"vpclmulqdq", "VPCLMULQDQ", 7, 0, Ecx, 10},
    {"avx512_vnni", "AVX-512 VNNI", 7, 0, Ecx, 11},
    {"avx512_bitalg", "AVX-512 BITALG", 7, 0, Ecx, 12},
    {"avx512_vpopcntdq", "AVX-512 VPOPCNTDQ", 7, 0, Ecx, 14},
    {"avx512_vp2intersect", "AVX-512 VP2INTERSECT", 7, 0, Edx, 8},
    {"amx_bf16", "AMX BF16", 7, 0, Edx, 22},
    {"avx512_fp16", "AVX-512 FP16", 7, 0, Edx, 23},
    {"amx_tile", "AMX tiles", 7, 0, Edx, 24},
    {"amx_int8", "AMX INT8", 7, 0, Edx, 25},
    {"avx_vnni", "AVX-VNNI", 7, 1, Eax, 4},
    {"avx512_bf16", "AVX-512 BF16", 7, 1, Eax, 5},
    {"xsaveopt", "XSAVEOPT", 0xD, 1, Eax, 0},
    {"xsavec", "XSAVEC", 0xD, 1, Eax, 1},
    {"xsaves", "XSAVES/XRSTORS", 0xD, 1, Eax, 3},
    {"lahf_lm", "LAHF/SAHF in 64-bit mode", kExtended, 0, Ecx, 0},
    {"abm", "LZCNT (ABM)", kExtended, 0, Ecx, 5},
    {"sse4a", "SSE4a", kExtended, 0, Ecx, 6},
    {"xop", "XOP", kExtended, 0, Ecx, 11},
    {"fma4", "FMA4", kExtended, 0, Ecx, 16},
    {"tbm", "TBM", kExtended, 0, Ecx, 21},
    {"mmxext", "Extended MMX (AMD)", kExtended, 0, Edx, 22},
    {"rdtscp", "RDTSCP", kExtended, 0, Edx, 27},
    {"lm", "64-bit long mode (x86-64)", kExtended, 0, Edx, 29},
    {"3dnowext", "Extended 3DNow!", kExtended, 0, Edx, 30},
    {"3dnow", "3DNow!", kExtended, 0, Edx, 31},
};

// Maps the register named in a row to the matching field of the leaf.
std::uint32_t Register(const CpuidLeaf& leaf, CpuidRegister reg)
{
    switch (reg) {
    case Eax: return leaf.eax;
    case Ebx: return leaf.ebx;
    case Ecx: return leaf.ecx;
    case Edx: return leaf.edx;
    }
    // Reached only for a value outside the four enumerators; the row then reads as not reported.
    return 0;
}

}  // namespace

// The rows have static storage, so the span and the strings they point to stay valid.
std::span<const InstructionSetRow> InstructionSetRows()
{
    return kRows;
}

bool ReportsInstructionSet(const CpuidTable& table, const InstructionSetRow& row)
{
    // Checked first, so that a leaf the processor lacks is never read for its bits.
    if (!table.HasLeaf(row.leaf))
        return false;
    // With EAX 0, the AVX-VNNI row of subleaf 1 is refused here while the subleaf 0 rows go on.
    // Leaf 0xD is not checked this way, since its EAX is a mask of state components and not a
    // subleaf count.
    if (row.leaf == 7 && row.subleaf > table.Leaf(7).eax)
        return false;  // leaf 7 EAX: the highest subleaf
    // Moves the wanted bit to position 0, so row.bit must lie within 0 to 31. An EBX of 0x20
    // shifted by 5 gives 1 for AVX2.
    return (Register(table.SubLeaf(row.leaf, row.subleaf), row.reg) >> row.bit) & 1u;
}

std::vector<std::string> ReportedInstructionSets(const CpuidTable& table)
{
    std::vector<std::string> names;
    // The names are copied into strings, so the result does not refer to the table. If no row
    // matches, the list is empty.
    for (const InstructionSetRow& row : kRows)
        if (ReportsInstructionSet(table, row))
            names.emplace_back(row.name);
    return names;
}

}  // namespace stovix
