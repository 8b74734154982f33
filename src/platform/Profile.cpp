/*
 * Reads and writes single entries of an INI file without keeping its text in memory: each read or
 * write loads the file again, so changes made by other programs are seen. Both walk the lines in
 * order, with SectionOf switching a flag at each header and EntryOf splitting the lines in
 * between. A write changes one line or adds what is missing, then joins the lines and hands the
 * whole text to ReplaceFileContent.
 */
#include "platform/Profile.h"

#include "platform/Paths.h"
#include "platform/ReplaceFile.h"

#include <cerrno>
#include <csignal>
#include <fstream>
#include <sstream>
#include <vector>

namespace stovix {
namespace {

constexpr const char* kBlanks = " \t\r\n\v\f";

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos)
        return {};
    const std::size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // ASCII only and independent of the locale; the bytes of other letters must match exactly.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

std::vector<std::string> ReadLines(const std::filesystem::path& file)
{
    std::vector<std::string> lines;
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        // The file is read in binary, so the \r of a CRLF line is still here. WriteString ends
        // lines with \n alone.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

// The section name of a "[name]" line.
std::optional<std::string> SectionOf(const std::string& line)
{
    const std::string text = Trimmed(line);
    if (text.size() < 2 || text.front() != '[')
        return std::nullopt;
    const std::size_t close = text.find(']');
    if (close == std::string::npos)
        return std::nullopt;
    // In "[ Main ] x" the bracket closes at index 7, so six characters are cut out and trimmed to
    // "Main"; text after the bracket is ignored.
    return Trimmed(text.substr(1, close - 1));
}

// The entry name of an "entry=value" line (comments and other lines have none).
std::optional<std::string> EntryOf(const std::string& line, std::string* value = nullptr)
{
    const std::string text = Trimmed(line);
    if (text.empty() || text.front() == ';' || text.front() == '[')
        return std::nullopt;
    // The first '=' splits, so "a=b=c" is the entry a with the value b=c.
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos)
        return std::nullopt;
    if (value)
        *value = Trimmed(text.substr(equals + 1));
    return Trimmed(text.substr(0, equals));
}

// Earlier versions wrote "<file>.<pid>.tmp" beside the profile and left it behind when killed.
// Those whose process is gone are removed.
void RemoveOldTemporaries(const std::filesystem::path& file)
{
    const std::string prefix = file.filename().string() + ".";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix) || !name.ends_with(".tmp"))
            continue;
        const std::string pid = name.substr(prefix.size(), name.size() - prefix.size() - 4);
        // At most nine digits keep the number below 1,000,000,000, which fits pid_t and cannot
        // make stol throw.
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos || pid.size() > 9)
            continue;
        // Signal 0 sends nothing and only tests for the process. ESRCH alone means it is gone;
        // EPERM means it runs under another user, so its file stays.
        if (::kill(static_cast<pid_t>(std::stol(pid)), 0) != 0 && errno == ESRCH)
            std::filesystem::remove(entry.path(), error);
    }
}

}  // namespace

CProfile::CProfile(std::filesystem::path file) : m_file(std::move(file)) {}

std::filesystem::path CProfile::DefaultPath()
{
    return paths::ConfigFolder() / "Stovix.ini";
}

std::optional<std::string> CProfile::GetString(const std::string& section, const std::string& entry) const
{
    bool inSection = false;
    for (const std::string& line : ReadLines(m_file)) {
        if (const auto name = SectionOf(line)) {
            inSection = SameName(*name, section);
            continue;
        }
        std::string value;
        if (inSection && SameName(EntryOf(line, &value).value_or(std::string()), entry)) {
            // Quotes come off after the trimming, so blanks inside them survive; a lone quote mark
            // is left as it is.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            return value;
        }
    }
    return std::nullopt;
}

bool CProfile::WriteString(const std::string& section, const std::string& entry, const std::string& value)
{
    std::vector<std::string> lines = ReadLines(m_file);
    const std::string newLine = entry + "=" + value;

    bool inSection = false;
    bool done = false;
    std::optional<std::size_t> sectionEnd;  // after the last non-blank line of the section
    for (std::size_t i = 0; i < lines.size() && !done; ++i) {
        if (const auto name = SectionOf(lines[i])) {
            inSection = SameName(*name, section);
            if (inSection && !sectionEnd)
                sectionEnd = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        // Like GetString, takes the first match, going on through repeated sections, so that the
        // line changed is the one read back.
        if (SameName(EntryOf(lines[i]).value_or(std::string()), entry)) {
            lines[i] = newLine;
            done = true;
        } else if (!Trimmed(lines[i]).empty()) {
            sectionEnd = i + 1;
        }
    }
    if (!done) {
        if (sectionEnd) {
            // For the lines [A], x=1, a blank and [B], a new entry of A finds sectionEnd = 2 and
            // lands before the blank line.
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*sectionEnd), newLine);
        } else {
            // A blank line is put between the old text and the new section, unless the file is
            // empty or ends with one already.
            if (!lines.empty() && !Trimmed(lines.back()).empty())
                lines.emplace_back();
            lines.push_back("[" + section + "]");
            lines.push_back(newLine);
        }
    }

    std::ostringstream text;
    for (const std::string& line : lines)
        text << line << '\n';

    RemoveOldTemporaries(m_file);
    return ReplaceFileContent(m_file, text.str()) == 0;
}

}  // namespace stovix
