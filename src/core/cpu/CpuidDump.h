#pragma once

#include "core/cpu/CpuidTable.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace stovix {

// The raw CPUID answers of one processor as recorded in the text that `cpuid -r` prints:
//
//   CPU 0:
//      0x00000000 0x00: eax=0x00000001 ebx=0x756e6547 ecx=0x6c65746e edx=0x49656e69
//      0x00000001 0x00: eax=0x0000052c ebx=0x00000000 ecx=0x00000000 edx=0x000003bf
//
// A recording replays through `Query()` like the live processor, so `Table()` is read by the
// same rules as a probe reads the hardware. Queries that were not recorded answer all zeros.
class CpuidDump {
public:
    // A line of a real dump is under a hundred characters, and one processor answers a few
    // hundred queries; a longer line or more leaf lines for the processor refuses the dump, so
    // reading it takes bounded memory whatever the file holds.
    static constexpr std::size_t kMaxLineLength = 4096;
    static constexpr std::size_t kMaxLeafLines = 65536;

    // One processor's section: "CPU <processor>:", or the only section ("CPU:" or no header at
    // all). Lines starting with '#' are comments; other lines that are not leaf lines are
    // skipped. Nothing when the section is missing or holds no leaf 0, or when a line is refused;
    // `why` then says why, naming the refused line by its number ("line 7 is longer than 4096
    // characters").
    static std::optional<CpuidDump> Parse(std::string_view text, int processor = 0, std::string* why = nullptr);
    // The same, read from `file` a piece at a time.
    static std::optional<CpuidDump> Load(const std::filesystem::path& file, int processor = 0,
                                         std::string* why = nullptr);

    void Set(std::uint32_t leaf, std::uint32_t subleaf, const CpuidRegs& regs);
    CpuidRegs Get(std::uint32_t leaf, std::uint32_t subleaf = 0) const;

    // A query over a copy of the recording (never faults).
    CpuidQuery Query() const;
    // The table a probe would read from this processor; nothing when the recording claims
    // implausibly many leaves.
    std::optional<CpuidTable> Table() const;

private:
    class Reader;

    std::map<std::pair<std::uint32_t, std::uint32_t>, CpuidRegs> m_answers;
};

}  // namespace stovix
