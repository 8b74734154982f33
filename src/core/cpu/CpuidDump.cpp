#include "core/cpu/CpuidDump.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace stovix {
namespace {

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

bool ParseHex(std::string_view text, std::uint32_t& value)
{
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    if (text.empty())
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return error == std::errc() && end == text.data() + text.size();
}

// "CPU 3:" -> 3, "CPU:" -> -1; nothing for any other line.
std::optional<int> SectionHeader(std::string_view line)
{
    if (line.substr(0, 3) != "CPU" || line.back() != ':')
        return std::nullopt;
    const std::string_view number = Trim(line.substr(3, line.size() - 4));
    if (number.empty())
        return -1;
    int value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size())
        return std::nullopt;
    return value;
}

// "0x00000001 0x00: eax=0x... ebx=0x... ecx=0x... edx=0x..."
bool ParseLeafLine(std::string_view line, std::uint32_t& leaf, std::uint32_t& subleaf, CpuidRegs& regs)
{
    std::vector<std::string_view> words;
    while (!line.empty()) {
        const std::size_t end = line.find_first_of(" \t");
        words.push_back(line.substr(0, end));
        if (end == std::string_view::npos)
            break;
        line = Trim(line.substr(end));
    }
    if (words.size() != 6 || words[1].back() != ':')
        return false;
    if (!ParseHex(words[0], leaf) || !ParseHex(words[1].substr(0, words[1].size() - 1), subleaf))
        return false;
    const std::pair<const char*, std::uint32_t*> fields[] = {
        {"eax=", &regs.eax}, {"ebx=", &regs.ebx}, {"ecx=", &regs.ecx}, {"edx=", &regs.edx}};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string_view word = words[2 + i];
        if (word.substr(0, 4) != fields[i].first || !ParseHex(word.substr(4), *fields[i].second))
            return false;
    }
    return true;
}

}  // namespace

std::optional<CpuidDump> CpuidDump::Parse(std::string_view text, int processor)
{
    CpuidDump dump;
    bool sawHeader = false;
    bool inSection = true;  // lines before any header belong to the only processor
    bool sectionFound = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        if (const std::optional<int> header = SectionHeader(line)) {
            sawHeader = true;
            inSection = *header == processor || (*header == -1 && !sectionFound);
            sectionFound = sectionFound || inSection;
            continue;
        }
        std::uint32_t leaf = 0;
        std::uint32_t subleaf = 0;
        CpuidRegs regs;
        if (inSection && ParseLeafLine(line, leaf, subleaf, regs))
            dump.m_answers.emplace(std::make_pair(leaf, subleaf), regs);
    }
    if ((sawHeader && !sectionFound) || !dump.m_answers.contains({0, 0}))
        return std::nullopt;
    return dump;
}

std::optional<CpuidDump> CpuidDump::Load(const std::filesystem::path& file, int processor)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), processor);
}

void CpuidDump::Set(std::uint32_t leaf, std::uint32_t subleaf, const CpuidRegs& regs)
{
    m_answers[{leaf, subleaf}] = regs;
}

CpuidRegs CpuidDump::Get(std::uint32_t leaf, std::uint32_t subleaf) const
{
    const auto found = m_answers.find({leaf, subleaf});
    return found == m_answers.end() ? CpuidRegs{} : found->second;
}

CpuidQuery CpuidDump::Query() const
{
    return [answers = m_answers](std::uint32_t leaf, std::uint32_t subleaf) -> std::optional<CpuidRegs> {
        const auto found = answers.find({leaf, subleaf});
        return found == answers.end() ? CpuidRegs{} : found->second;
    };
}

std::optional<CpuidTable> CpuidDump::Table() const
{
    return CpuidTable::Read(Query());
}

}  // namespace stovix
