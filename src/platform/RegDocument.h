#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace stovix {

// Value types of the registry, by their Win32 numbers.
inline constexpr std::uint32_t kRegNone = 0;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;
inline constexpr std::uint32_t kRegMultiSz = 7;

// One value: its type and its bytes as the registry keeps them (strings with their NUL).
struct RegValue {
    std::uint32_t type = kRegNone;
    std::vector<std::uint8_t> data;
    friend bool operator==(const RegValue&, const RegValue&) = default;
};

// A registry export file ("REGEDIT4", "[key]" sections, "Name"=value lines) held as its lines.
// Parsing never fails: a line that cannot be understood is kept as it stands and written back
// unchanged, and so is every section and value that nobody sets. Only values that are set are
// written anew. Keys and value names compare without regard to ASCII case, as in the registry.
//
// Value forms read: "text" (with \\ and \" escapes), dword:xxxxxxxx, hex:.., hex(N):.. (lines
// continued with a trailing backslash). A value line with a readable name but an unreadable value
// reads as missing; setting that name replaces the line.
class RegDocument {
public:
    static RegDocument Parse(std::string_view text);
    std::string Serialize() const;

    // True when `key` has a section of its own or of one of its sub-keys.
    bool KeyExists(std::string_view key) const;
    // Adds an empty section for `key` when it does not exist.
    void CreateKey(std::string_view key);

    // The value, or null when it is missing or unreadable. Of two lines with one name the later
    // one counts, as when the file is imported.
    const RegValue* Find(std::string_view key, std::string_view name) const;
    // Sets the value, in place when the name has a line, else at the end of the key's section
    // (created when missing).
    void Set(std::string_view key, std::string_view name, const RegValue& value);

    // The names of the key's readable values, in file order.
    std::vector<std::string> ValueNames(std::string_view key) const;

    // The text of one value line as this class writes it.
    static std::string FormatValueLine(std::string_view name, const RegValue& value);

private:
    struct Line {
        std::string text;
        std::string eol;  // "\r\n", "\n", or empty for a last line without one
    };
    enum class ItemKind { Value, Broken, Other };
    struct Item {
        ItemKind kind = ItemKind::Other;
        std::string name;
        RegValue value;
        std::vector<Line> lines;
    };
    struct Section {
        Line header;
        std::string key;
        bool readable = true;  // false: a damaged header, whose lines belong to no key
        std::vector<Item> items;
        bool Is(std::string_view path) const;
    };

    Section* FindLastSection(std::string_view key);
    Section& AppendSection(std::string_view key);
    Line* LastLine();

    std::vector<Line> m_preamble;  // everything before the first section, header included
    std::vector<Section> m_sections;
    std::string m_eol = "\r\n";  // the file's own line end, for the lines written anew
};

}  // namespace stovix
