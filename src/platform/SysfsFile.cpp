/*
 * Reads small text files and lists the numbered entries of a folder. ReadInteger parses the line
 * that ReadLine returns, and read failures come back as nothing or as a list without the entries
 * not reached. No state is kept between calls.
 */
#include "platform/SysfsFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace stovix::sysfs {

std::optional<std::string> ReadLine(const std::filesystem::path& file)
{
    std::ifstream stream(file);
    std::string line;
    if (!stream || !std::getline(stream, line))
        return std::nullopt;
    // getline drops just the newline, so trailing blanks and a carriage return go here. A blank
    // first line gives an empty string, while an empty file gives nothing.
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
        line.pop_back();
    return line;
}

std::optional<std::int64_t> ReadInteger(const std::filesystem::path& file)
{
    const std::optional<std::string> line = ReadLine(file);
    if (!line || line->empty())
        return std::nullopt;
    const char* begin = line->c_str();
    char* end = nullptr;
    // strtoll signals overflow through errno and leaves it alone on success, so an old error would
    // reject a good number.
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    if (end == begin || errno != 0 || *end != '\0')
        return std::nullopt;
    return static_cast<std::int64_t>(value);
}

std::vector<std::pair<long, std::filesystem::path>> NumberedEntries(const std::filesystem::path& folder,
                                                                    const std::string& prefix,
                                                                    const std::string& suffix)
{
    std::vector<std::pair<long, std::filesystem::path>> entries;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // At least one character must remain between prefix and suffix, which also keeps the
        // suffix position from wrapping below zero.
        if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
        // Nine digits fit even a 32-bit long, so stol cannot throw.
        if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), isDigit))
            continue;
        entries.emplace_back(std::stol(digits), it->path());
    }
    // Numeric order puts 2 before 10, which sorting by name would not.
    std::sort(entries.begin(), entries.end());
    return entries;
}

}  // namespace stovix::sysfs
