/*
 * Builds the operating-system name and the memory text once, in the constructor, from an
 * os-release file, uname and sysinfo. The file text is parsed into a map of fields, from which
 * LinuxSystemName picks the best name available. A source that fails leaves a plainer text instead
 * of an error, so construction goes on without it.
 */
#include "core/cpu/SysInfo.h"

#include "core/cpu/FormatByteSize.h"
#include "platform/File.h"

#include <map>
#include <sys/sysinfo.h>
#include <sys/utsname.h>

namespace stovix {
namespace {

// One value of an os-release file: unquoted, or in single or double quotes; inside double quotes
// a backslash escapes the next character.
std::string Unquote(std::string_view value)
{
    if (value.empty() || (value.front() != '"' && value.front() != '\''))
        return std::string(value);
    const char quote = value.front();
    std::string text;
    // Reading stops at the closing quote and drops what follows it; if there is none, the text
    // runs to the end. Inside double quotes, a\"b becomes a"b, while a backslash in the last
    // position is kept as it is.
    for (std::size_t i = 1; i < value.size(); ++i) {
        const char c = value[i];
        if (c == quote)
            break;
        if (c == '\\' && quote == '"' && i + 1 < value.size())
            text += value[++i];
        else
            text += c;
    }
    return text;
}

std::map<std::string, std::string> ParseOsRelease(std::string_view text)
{
    std::map<std::string, std::string> fields;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Advanced before the checks below, because their `continue` would otherwise read the same
        // line forever. On a last line without a newline it passes the end of the text and stops
        // the loop.
        start = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (line.empty() || line.front() == '#')
            continue;
        const std::size_t equals = line.find('=');
        // Lines without "=" or with nothing before it are skipped.
        if (equals == std::string_view::npos || equals == 0)
            continue;
        // A key that occurs twice keeps its last value.
        fields[std::string(line.substr(0, equals))] = Unquote(line.substr(equals + 1));
    }
    return fields;
}

std::string ReadOsRelease()
{
    // The second path is read only when the first gives no result.
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"})
        if (std::optional<std::string> text = ReadFileText(path))
            return *text;
    return {};
}

}  // namespace

SysInfo::SysInfo()
{
    utsname names{};
    // If uname fails, the release is empty and LinuxSystemName leaves out the kernel part.
    const std::string release = uname(&names) == 0 ? names.release : "";
    m_operatingSystem = LinuxSystemName(ReadOsRelease(), release);

    struct sysinfo status {};
    // totalram counts blocks of mem_unit bytes. Widening it first keeps the product in 64 bits
    // where unsigned long has only 32. On failure the total stays 0, and the text then shows the
    // added 640 KB alone.
    if (sysinfo(&status) == 0)
        m_totalPhysical = static_cast<std::uint64_t>(status.totalram) * status.mem_unit;
    m_totalMemory = TotalMemoryText(m_totalPhysical);
}

SysInfo::~SysInfo() = default;

std::string SysInfo::LinuxSystemName(std::string_view osRelease, std::string_view kernelRelease)
{
    const std::map<std::string, std::string> fields = ParseOsRelease(osRelease);
    const auto field = [&](const char* key) {
        const auto found = fields.find(key);
        return found == fields.end() ? std::string() : found->second;
    };
    std::string name = field("PRETTY_NAME");
    // An absent field and an empty one look the same here, and both fall back to NAME with
    // VERSION, then to "Linux". VERSION without NAME is not used.
    if (name.empty()) {
        name = field("NAME");
        const std::string version = field("VERSION");
        if (!name.empty() && !version.empty())
            name += " " + version;
    }
    if (name.empty())
        name = "Linux";
    if (!kernelRelease.empty())
        name += " (Kernel " + std::string(kernelRelease) + ")";
    return name;
}

std::string SysInfo::TotalMemoryText(std::uint64_t totalPhysical)
{
    // 655360 is 640 * 1024 bytes.
    return FormatByteSize(totalPhysical + 655360u, 0);
}

}  // namespace stovix
