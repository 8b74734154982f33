#include "platform/Profile.h"

#include "platform/Paths.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>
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
    return Trimmed(text.substr(1, close - 1));
}

// The entry name of an "entry=value" line (comments and other lines have none).
std::optional<std::string> EntryOf(const std::string& line, std::string* value = nullptr)
{
    const std::string text = Trimmed(line);
    if (text.empty() || text.front() == ';' || text.front() == '[')
        return std::nullopt;
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos)
        return std::nullopt;
    if (value)
        *value = Trimmed(text.substr(equals + 1));
    return Trimmed(text.substr(0, equals));
}

// Writes and flushes the file to the disk, so the rename that follows never exposes an empty one.
bool WriteWhole(const std::filesystem::path& file, const std::string& text)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    const bool ok = written == text.size() && ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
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
        if (SameName(EntryOf(lines[i]).value_or(std::string()), entry)) {
            lines[i] = newLine;
            done = true;
        } else if (!Trimmed(lines[i]).empty()) {
            sectionEnd = i + 1;
        }
    }
    if (!done) {
        if (sectionEnd) {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*sectionEnd), newLine);
        } else {
            if (!lines.empty() && !Trimmed(lines.back()).empty())
                lines.emplace_back();
            lines.push_back("[" + section + "]");
            lines.push_back(newLine);
        }
    }

    std::ostringstream text;
    for (const std::string& line : lines)
        text << line << '\n';

    const std::filesystem::path temp =
        m_file.parent_path() / (m_file.filename().string() + "." + std::to_string(getpid()) + ".tmp");
    if (!WriteWhole(temp, text.str())) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return false;
    }
    std::error_code error;
    std::filesystem::rename(temp, m_file, error);
    if (error) {
        std::filesystem::remove(temp, error);
        return false;
    }
    return true;
}

}  // namespace stovix
