/*
 * Both vendor lookups scan one constant table, from CPUID string to code and from code to
 * string-table id, so a vendor's string, code and name stay together in one row. A search without
 * a match falls through to the unknown value.
 */
#include "core/cpu/VendorCode.h"

#include "core/strings/StringIds.h"

namespace stovix {
namespace {

struct VendorRow {
    std::string_view bytes;
    int code = vendor::kUnknown;
    int nameId = ids::kUnknownName;
};

constexpr VendorRow kVendors[] = {
    {"GenuineIntel", vendor::kIntel, ids::kVendorIntel},
    {"AuthenticAMD", vendor::kAmd, ids::kVendorAmd},
    {"CyrixInstead", vendor::kCyrix, ids::kVendorCyrix},
    {"CentaurHauls", vendor::kCentaur, ids::kVendorIdt},
};

// Indexed directly by the processor type, so the order is fixed and the length must match the
// bound of 4 in ProcessorTypeNameId.
constexpr int kTypeNames[] = {ids::kTypeOem, ids::kTypeOverdrive, ids::kTypeDual, ids::kUnknownName};

}  // namespace

int VendorCodeFromBytes(std::string_view bytes)
{
    for (const VendorRow& row : kVendors)
        if (bytes == row.bytes)
            return row.code;
    return vendor::kUnknown;
}

int VendorNameId(int vendorCode)
{
    for (const VendorRow& row : kVendors)
        if (row.code == vendorCode)
            return row.nameId;
    return ids::kUnknownName;
}

int ProcessorTypeNameId(int type)
{
    return type >= 0 && type < 4 ? kTypeNames[type] : ids::kUnknownName;
}

}  // namespace stovix
