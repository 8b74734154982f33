/*
 * Turns a processor's vendor and CPUID signature, and for some Intel models its L2 cache size,
 * into a numeric code by walking a table from the top. GetProcessorCode settles processors without
 * a CPUID table first, then gathers vendor and signature, and takes the first row that fits or
 * else the vendor's fallback. The cache size is fetched lazily through a lambda, so the walk costs
 * a cache query only when a row that depends on it is reached.
 */
#include "core/cpu/ProcessorCode.h"

#include "core/cpu/CacheDecoding.h"
#include "core/cpu/ProcessorQueries.h"
#include "core/cpu/VendorCode.h"

#include <optional>

namespace stovix {
namespace {

using enum L2Condition;
using namespace vendor;

constexpr std::uint32_t k128K = 131072;
constexpr std::uint32_t k1M = 1048576;

// Order carries meaning: narrow rows must stand before the wider ones of the same family. An Intel
// family 4, model 4 with stepping 3 takes 102, while stepping 2 fails that row and drops to the
// 0-15 catch-all, 101. For family 6, model 6 an L2 of 131072 bytes gives 113; 262144 bytes misses
// that row and gives 114 from the open range below it.
constexpr ProcessorCodeRow kRows[] = {
    // Intel
    {kIntel, 4, 4, 4, 3, Any, 0, UINT32_MAX, 102},
    {kIntel, 4, 7, 7, 3, Any, 0, UINT32_MAX, 103},
    {kIntel, 4, 8, 8, 3, Any, 0, UINT32_MAX, 104},
    {kIntel, 4, 0, 15, 0, Any, 0, UINT32_MAX, 101},
    {kIntel, 5, 4, 4, 0, Any, 0, UINT32_MAX, 106},
    {kIntel, 5, 8, 8, 0, Any, 0, UINT32_MAX, 115},
    {kIntel, 5, 0, 15, 0, Any, 0, UINT32_MAX, 105},
    {kIntel, 6, 1, 1, 0, Any, 0, UINT32_MAX, 107},
    {kIntel, 6, 3, 3, 0, Any, 0, UINT32_MAX, 108},
    {kIntel, 6, 5, 5, 0, NoRecord, 0, UINT32_MAX, 199},
    {kIntel, 6, 5, 5, 0, InRange, 0, 0, 112},
    {kIntel, 6, 5, 5, 0, InRange, 1, k1M - 1, 108},
    {kIntel, 6, 5, 5, 0, InRange, k1M, UINT32_MAX, 109},
    {kIntel, 6, 6, 6, 0, NoRecord, 0, UINT32_MAX, 199},
    {kIntel, 6, 6, 6, 0, InRange, k128K, k128K, 113},
    {kIntel, 6, 6, 6, 0, InRange, 0, UINT32_MAX, 114},
    {kIntel, 6, 7, 7, 0, NoRecord, 0, UINT32_MAX, 199},
    {kIntel, 6, 7, 7, 0, InRange, 0, k1M - 1, 110},
    {kIntel, 6, 7, 7, 0, InRange, k1M, UINT32_MAX, 111},
    {kIntel, 6, 0, 0, 0, Any, 0, UINT32_MAX, 110},
    {kIntel, 6, 2, 2, 0, Any, 0, UINT32_MAX, 110},
    {kIntel, 6, 4, 4, 0, Any, 0, UINT32_MAX, 110},
    {kIntel, 6, 8, 15, 0, Any, 0, UINT32_MAX, 110},
    // AMD
    {kAmd, 4, 0, 15, 0, Any, 0, UINT32_MAX, 200},
    {kAmd, 5, 0, 3, 0, Any, 0, UINT32_MAX, 201},
    {kAmd, 5, 6, 7, 0, Any, 0, UINT32_MAX, 202},
    {kAmd, 5, 8, 8, 0, Any, 0, UINT32_MAX, 203},
    {kAmd, 5, 9, 9, 0, Any, 0, UINT32_MAX, 204},
    {kAmd, 6, 0, 15, 0, Any, 0, UINT32_MAX, 205},
    // Cyrix
    {kCyrix, 4, 4, 4, 0, Any, 0, UINT32_MAX, 300},
    {kCyrix, 5, 0, 0, 0, Any, 0, UINT32_MAX, 304},
    {kCyrix, 5, 2, 2, 0, Any, 0, UINT32_MAX, 302},
    {kCyrix, 5, 4, 4, 0, Any, 0, UINT32_MAX, 301},
    {kCyrix, 6, 0, 0, 0, Any, 0, UINT32_MAX, 303},
    // Centaur
    {kCentaur, 5, 4, 4, 0, Any, 0, UINT32_MAX, 400},
    {kCentaur, 5, 8, 8, 0, Any, 0, UINT32_MAX, 401},
};

constexpr int kCyrixWithoutCpuid = 399;

}  // namespace

std::span<const ProcessorCodeRow> ProcessorCodeRows()
{
    return kRows;
}

int FallbackProcessorCode(int vendorCode)
{
    switch (vendorCode) {
    case kIntel: return 199;
    case kAmd: return 299;
    case kCyrix: return 399;
    case kCentaur: return 499;
    default: return -1;
    }
}

bool GetProcessorCode(const ProcessorSet& set, unsigned index, int& code, const ExecutionProbes& probes)
{
    const ProcessorEntry* entry = set.Entry(index);
    if (!entry)
        return false;
    if (!set.Table(index)) {
        code = entry->vendorHint == kCyrix ? kCyrixWithoutCpuid : static_cast<int>(entry->flagTestFamily);
        return true;
    }
    // The results of the two calls below can be ignored: the table was found above, and both
    // queries fail only when the entry or table is missing.
    int vendorCode = kUnknown;
    int family = 0;
    int model = 0;
    int stepping = 0;
    int type = 0;
    GetVendor(set, index, vendorCode);
    GetSignature(set, index, family, model, stepping, type);

    // The cache record is read only when a row needs it, and then once.
    std::optional<std::optional<std::uint32_t>> l2;  // outer: read yet; inner: record found
    const auto l2Size = [&]() -> std::optional<std::uint32_t> {
        if (!l2) {
            CacheInfo info;
            // The conditional yields an inner optional even on failure, so the outer one is filled
            // either way and a failed query is not repeated. Assigning a bare nullopt to l2 would
            // leave it unread.
            l2 = GetCacheInfo(set, index, info, probes) ? std::optional<std::uint32_t>(info.l2Size) : std::nullopt;
        }
        return *l2;
    };

    for (const ProcessorCodeRow& row : kRows) {
        if (row.vendor != vendorCode || row.family != family || model < row.modelMin || model > row.modelMax ||
            stepping < row.minStepping)
            continue;
        // This tests whether a record exists, not its size: a record with an L2 size of 0 still
        // rules the row out, and goes on to match 112 for model 5.
        if (row.cache == NoRecord && l2Size())
            continue;
        if (row.cache == InRange) {
            const std::optional<std::uint32_t> size = l2Size();
            if (!size || *size < row.l2Min || *size > row.l2Max)
                continue;
        }
        code = row.code;
        return true;
    }
    // An AMD family 5, model 4 reaches this point, since the rows cover models 0-3 and 6-9, and
    // gets 299. An unknown vendor gets -1, and the call still succeeds.
    code = FallbackProcessorCode(vendorCode);
    return true;
}

}  // namespace stovix
