/*
 * Turns recorded CPUID text into a map from leaf and subleaf to registers, which then answers
 * queries in place of a processor. Parse cuts lines from text in memory and Load assembles them
 * from file chunks, but both feed the same Reader, so one set of rules decides what is kept,
 * skipped or refused. Finish must be the Reader's last call, because it moves the map out.
 */
#include "core/cpu/CpuidDump.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <fstream>
#include <string>

namespace stovix {
namespace {

// The result is a view into the caller's characters and lives no longer than they do. Trimming
// also drops the carriage return that a Windows line end leaves behind.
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
    // from_chars accepts no 0x prefix, so it is cut first. A bare "0x" is left whole and fails
    // below, since parsing stops at the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    if (text.empty())
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // The whole text must be used up, so "12g" fails, and so does a value that needs more than 32
    // bits.
    return error == std::errc() && end == text.data() + text.size();
}

// "CPU 3:" -> 3, "CPU:" -> -1; nothing for any other line.
std::optional<int> SectionHeader(std::string_view line)
{
    // back() needs the non-empty line that Add guarantees. Passing both tests means at least four
    // characters, so the length below cannot wrap: "CPU 3:" has six, which leaves " 3" to trim.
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

// "0x00000001 0x00: eax=0x... ebx=0x... ecx=0x... edx=0x..." (six words, no more).
bool ParseLeafLine(std::string_view line, std::uint32_t& leaf, std::uint32_t& subleaf, CpuidRegs& regs)
{
    std::array<std::string_view, 6> words;
    std::size_t count = 0;
    while (!line.empty()) {
        if (count == words.size())
            return false;
        const std::size_t end = line.find_first_of(" \t");
        words[count++] = line.substr(0, end);
        if (end == std::string_view::npos)
            break;
        // Trimming swallows runs of blanks, so no word is ever empty and back() on the second word
        // is valid.
        line = Trim(line.substr(end));
    }
    if (count != words.size() || words[1].back() != ':')
        return false;
    if (!ParseHex(words[0], leaf) || !ParseHex(words[1].substr(0, words[1].size() - 1), subleaf))
        return false;
    const std::pair<const char*, std::uint32_t*> fields[] = {
        {"eax=", &regs.eax}, {"ebx=", &regs.ebx}, {"ecx=", &regs.ecx}, {"edx=", &regs.edx}};
    // A failure here can leave some registers already written, so the caller must drop regs when
    // the result is false.
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string_view word = words[2 + i];
        if (word.substr(0, 4) != fields[i].first || !ParseHex(word.substr(4), *fields[i].second))
            return false;
    }
    return true;
}

}  // namespace

// Takes the lines of a dump one by one and keeps the answers of one processor's section.
class CpuidDump::Reader {
public:
    explicit Reader(int processor) : m_processor(processor) {}

    // False when the line is refused; `why` then names it.
    bool Add(std::string_view rawLine, std::string& why)
    {
        // Counted before any test, so blank lines, comments and other sections count too and the
        // number in `why` matches the file.
        ++m_lineNumber;
        if (rawLine.size() > kMaxLineLength) {
            why = "line " + std::to_string(m_lineNumber) + " is longer than " + std::to_string(kMaxLineLength) +
                  " characters";
            return false;
        }
        const std::string_view line = Trim(rawLine);
        if (line.empty() || line.front() == '#')
            return true;
        if (const std::optional<int> header = SectionHeader(line)) {
            m_sawHeader = true;
            // With processor 2 wanted, "CPU 0:" closes the section and "CPU 2:" opens it. A header
            // without a number is accepted only while no section has been found, so it cannot add
            // to one already matched.
            m_inSection = *header == m_processor || (*header == -1 && !m_sectionFound);
            m_sectionFound = m_sectionFound || m_inSection;
            return true;
        }
        std::uint32_t leaf = 0;
        std::uint32_t subleaf = 0;
        CpuidRegs regs;
        if (!m_inSection || !ParseLeafLine(line, leaf, subleaf, regs))
            return true;
        if (++m_leafLines > kMaxLeafLines) {
            why = "line " + std::to_string(m_lineNumber) + " is leaf line " + std::to_string(m_leafLines) +
                  " of one processor, more than " + std::to_string(kMaxLeafLines);
            return false;
        }
        // emplace keeps the first answer when a leaf and subleaf recur; the repeat still counts
        // towards the leaf line limit.
        m_dump.m_answers.emplace(std::make_pair(leaf, subleaf), regs);
        return true;
    }

    std::optional<CpuidDump> Finish(std::string& why)
    {
        if ((m_sawHeader && !m_sectionFound) || !m_dump.m_answers.contains({0, 0})) {
            why = "holds no processor's 'cpuid -r' section";
            return std::nullopt;
        }
        return std::move(m_dump);
    }

private:
    int m_processor = 0;
    CpuidDump m_dump;
    std::size_t m_lineNumber = 0;
    std::size_t m_leafLines = 0;
    bool m_sawHeader = false;
    bool m_inSection = true;  // lines before any header belong to the only processor
    // Stays true after a later header closes the section, which lets Finish tell a section that
    // ended from one that never came.
    bool m_sectionFound = false;
};

std::optional<CpuidDump> CpuidDump::Parse(std::string_view text, int processor, std::string* why)
{
    Reader reader(processor);
    std::string reason;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (!reader.Add(text.substr(0, end), reason)) {
            if (why)
                *why = reason;
            return std::nullopt;
        }
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    std::optional<CpuidDump> dump = reader.Finish(reason);
    if (!dump && why)
        *why = reason;
    return dump;
}

std::optional<CpuidDump> CpuidDump::Load(const std::filesystem::path& file, int processor, std::string* why)
{
    // Remains the reason when the file does not open or a read goes bad; a refused line or a
    // failed Finish replaces it.
    std::string reason = "could not be read";
    std::optional<CpuidDump> dump;
    std::ifstream in(file, std::ios::binary);
    if (in) {
        Reader reader(processor);
        std::string line;  // the line so far, kept up to one character past the limit
        std::array<char, 65536> chunk;
        bool refused = false;
        while (!refused && in) {
            in.read(chunk.data(), chunk.size());
            const std::string_view piece(chunk.data(), static_cast<std::size_t>(in.gcount()));
            for (std::size_t start = 0; !refused && start < piece.size();) {
                const std::size_t newline = piece.find('\n', start);
                const std::size_t end = newline == std::string_view::npos ? piece.size() : newline;
                // Copies no further than one character past the limit, enough for Add to see that
                // the line is too long. A line split between chunks goes on growing here, because
                // it is cleared only after Add has had it.
                line.append(piece.substr(start, std::min(end - start, kMaxLineLength + 1 - line.size())));
                if (newline != std::string_view::npos || line.size() > kMaxLineLength) {
                    refused = !reader.Add(line, reason);
                    line.clear();
                }
                start = end + 1;
            }
        }
        // A last line without a newline is still waiting in `line` and is added now. Reaching the
        // end of the file does not set bad(), but a read error does, and then a partial recording
        // is not returned.
        if (!refused && !in.bad() && (line.empty() || reader.Add(line, reason)))
            dump = reader.Finish(reason);
    }
    if (!dump && why)
        *why = reason;
    return dump;
}

// Replaces an answer already stored, unlike reading a dump, where the first one stays.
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
    // The lambda owns its copy, so it outlives the dump and does not see later Set calls. An
    // unrecorded query gives zeros, not nullopt, which CpuidTable::Read would take for a fault.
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
