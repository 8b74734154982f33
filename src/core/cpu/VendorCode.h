#pragma once

#include <string_view>

namespace stovix {

// Processor vendors by the twelve-byte string of CPUID leaf 0.
namespace vendor {
inline constexpr int kIntel = 0;    // "GenuineIntel"
inline constexpr int kAmd = 1;      // "AuthenticAMD"
inline constexpr int kCyrix = 2;    // "CyrixInstead"
inline constexpr int kCentaur = 3;  // "CentaurHauls"
inline constexpr int kUnknown = -1;
}  // namespace vendor

// The vendor whose string equals `bytes` exactly, all twelve bytes; vendor::kUnknown otherwise.
int VendorCodeFromBytes(std::string_view bytes);

// Display names as string-table ids: "Intel", "AMD", "Cyrix", "IDT", and "Unknown" for any other.
int VendorNameId(int vendorCode);

// Display names of the processor type (leaf 1 EAX bits 12-13): "OEM", "Overdrive", "Dual", "Unknown".
int ProcessorTypeNameId(int type);

}  // namespace stovix
