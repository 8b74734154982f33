/*
 * Writes two sets of small files into two temporary directories on construction and hands out both
 * paths as one hook string for the program under test.
 */
#include "cli/HardwareTrees.h"

#include <fstream>

namespace stovix::test {
namespace {

void Fill(const TempDir& tree, const TreeFiles& files)
{
    for (const auto& [path, text] : files) {
        const std::filesystem::path file = tree / path;
        // An ofstream creates the file but not the directories above it, so the parents have to
        // exist first.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
}

}  // namespace

HardwareTrees::HardwareTrees(const TreeFiles& start, const TreeFiles& later)
{
    Fill(m_start, start);
    Fill(m_later, later);
}

std::string HardwareTrees::Hooks() const
{
    return "hardware=" + m_start.Path().string() + ",hardware-later=" + m_later.Path().string();
}

TreeFiles MemoryController(int corrected, int uncorrected)
{
    return {{"sys/devices/system/edac/mc/mc0/ce_count", std::to_string(corrected) + "\n"},
            {"sys/devices/system/edac/mc/mc0/ue_count", std::to_string(uncorrected) + "\n"}};
}

}  // namespace stovix::test
