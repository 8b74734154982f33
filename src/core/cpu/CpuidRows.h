#pragma once

#include "core/cpu/ProcessorInfo.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>

namespace stovix {

// The captions of the CPUID tab and what each row shows, read by the window and by
// `stovix-cli cpuid` alike. `id` is the value label's control id on the tab.
struct CpuidRow {
    int id = 0;
    const char* caption = "";
    std::string (*value)(const ProcessorInfo& info) = nullptr;
};

// "System Processor(s)": the total and the available processor counts.
std::span<const CpuidRow> CpuidCountRows();

// The caption of the signature row, whose family, model and stepping are shown one by one.
inline constexpr const char* kCpuidSignatureCaption = "Signature  ......................................";

// "Processor", below the signature: name, manufacturer, type, family id, serial number and clock.
std::span<const CpuidRow> CpuidProcessorRows();

// The control id of the clock row, the one value a recorded processor cannot give.
inline constexpr int kCpuidClockId = 1019;

// "Cache": one row per cache; its size, associativity and line size are the three cache texts
// from `firstText` on, shown on the tab in the value labels `ids`.
struct CpuidCacheRow {
    const char* caption = "";
    std::size_t firstText = 0;
    std::array<int, 3> ids{};
};
std::span<const CpuidCacheRow> CpuidCacheRows();

// The headings of the three cache columns.
inline constexpr std::array<const char*, 3> kCpuidCacheHeadings = {"Size", "Associativity", "Line size"};

}  // namespace stovix
