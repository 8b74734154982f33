/*
 * Turns the text of a registry export into sections and items and back again. Parse cuts the text
 * into lines, starts a section at each line that begins with '[', and keeps the raw lines beside
 * each decoded value. Serialize writes only those raw lines, so whatever was not set comes out
 * byte for byte, and Set has to renew an item's value and its lines together. A key may have
 * several sections and a name several lines: Find and Set both let the last match win, which keeps
 * what is written and what is read in step.
 */
#include "platform/RegDocument.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace stovix {
namespace {

constexpr std::string_view kHeader = "REGEDIT4";
constexpr std::string_view kHeaderV5 = "Windows Registry Editor Version";
constexpr std::string_view kBom = "\xEF\xBB\xBF";

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view TrimLeft(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    return s;
}

// Also drops a '\r', which TrimLeft leaves alone; one can remain when the last line has no '\n'
// after it.
std::string_view TrimRight(std::string_view s)
{
    while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::string_view Trim(std::string_view s)
{
    return TrimRight(TrimLeft(s));
}

bool IsHeaderLine(std::string_view text)
{
    // Without this a file that begins with a UTF-8 byte order mark would seem to have no header,
    // and AppendSection would put a second one on top.
    if (text.starts_with(kBom))
        text.remove_prefix(kBom.size());
    text = Trim(text);
    return text == kHeader || text.starts_with(kHeaderV5);
}

bool KeyIsOrIsUnder(std::string_view sectionKey, std::string_view key)
{
    if (EqualNoCase(sectionKey, key))
        return true;
    // The backslash test keeps siblings apart: for the key A\B, the section A\B\C counts but A\BC
    // does not, as its character at index 3 is C.
    return sectionKey.size() > key.size() && sectionKey[key.size()] == '\\' &&
           EqualNoCase(sectionKey.substr(0, key.size()), key);
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = LowerAscii(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Digits only, without a sign or 0x. The callers' limits of 2 and 8 digits keep the value inside
// 32 bits; "1f" gives 1 * 16 + 15 = 31.
std::optional<std::uint32_t> ParseHexNumber(std::string_view digits, std::size_t maxDigits)
{
    if (digits.empty() || digits.size() > maxDigits)
        return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
        const int d = HexDigit(c);
        if (d < 0)
            return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(d);
    }
    return value;
}

// A quoted text starting at text[pos] == '"'; \\ and \" are the only escapes, any other backslash
// stands for itself. On success `pos` is just past the closing quote.
std::optional<std::string> ParseQuoted(std::string_view text, std::size_t& pos)
{
    if (pos >= text.size() || text[pos] != '"')
        return std::nullopt;
    std::string out;
    for (std::size_t i = pos + 1; i < text.size(); ++i) {
        const char c = text[i];
        // The test for a next character lets a backslash at the very end count as plain text,
        // after which the missing quote fails the parse.
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == '"')) {
            out += text[++i];
        } else if (c == '"') {
            pos = i + 1;
            return out;
        } else {
            out += c;
        }
    }
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> ParseByteList(std::string_view list)
{
    std::vector<std::uint8_t> bytes;
    list = Trim(list);
    // No bytes at all is a valid value of length zero, but an empty place between or after commas
    // is not: "01," fails on its second round.
    if (list.empty())
        return bytes;
    while (true) {
        const std::size_t comma = list.find(',');
        const auto byte = ParseHexNumber(Trim(list.substr(0, comma)), 2);
        if (!byte)
            return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(*byte));
        if (comma == std::string_view::npos)
            return bytes;
        list.remove_prefix(comma + 1);
    }
}

// The value part of a line, after the '='.
std::optional<RegValue> ParseValue(std::string_view text)
{
    text = TrimLeft(text);
    if (text.starts_with('"')) {
        std::size_t pos = 0;
        auto value = ParseQuoted(text, pos);
        if (!value || !Trim(text.substr(pos)).empty())
            return std::nullopt;
        RegValue result{kRegSz, {value->begin(), value->end()}};
        // Stored strings carry their NUL, which the quoted form leaves out; FormatValueLine takes
        // it off again.
        result.data.push_back(0);
        return result;
    }
    if (StartsWithNoCase(text, "dword:")) {
        const auto number = ParseHexNumber(Trim(text.substr(6)), 8);
        if (!number)
            return std::nullopt;
        RegValue result{kRegDword, {}};
        // Lowest byte first: dword:00000102 becomes 02 01 00 00.
        for (int shift = 0; shift < 32; shift += 8)
            result.data.push_back(static_cast<std::uint8_t>(*number >> shift));
        return result;
    }
    if (StartsWithNoCase(text, "hex:")) {
        auto bytes = ParseByteList(text.substr(4));
        if (!bytes)
            return std::nullopt;
        return RegValue{kRegBinary, std::move(*bytes)};
    }
    if (StartsWithNoCase(text, "hex(")) {
        const std::size_t close = text.find("):");
        if (close == std::string_view::npos)
            return std::nullopt;
        const auto type = ParseHexNumber(text.substr(4, close - 4), 8);
        auto bytes = ParseByteList(text.substr(close + 2));
        if (!type || !bytes)
            return std::nullopt;
        return RegValue{*type, std::move(*bytes)};
    }
    return std::nullopt;
}

// The name of a value line ("Name" or @ for the default value) and the position after its '='.
std::optional<std::string> ParseName(std::string_view text, std::size_t& pos)
{
    std::size_t i = text.size() - TrimLeft(text).size();
    std::string name;
    // @ leaves the name empty, the name under which the default value is stored and looked up; a
    // quoted empty name gives the same.
    if (i < text.size() && text[i] == '@') {
        ++i;
    } else {
        auto quoted = ParseQuoted(text, i);
        if (!quoted)
            return std::nullopt;
        name = std::move(*quoted);
    }
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    if (i >= text.size() || text[i] != '=')
        return std::nullopt;
    pos = i + 1;
    return name;
}

void AppendEscaped(std::string& out, std::string_view text)
{
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
}

void AppendHexBytes(std::string& out, const std::vector<std::uint8_t>& data)
{
    char byte[4];
    for (std::size_t i = 0; i < data.size(); ++i) {
        std::snprintf(byte, sizeof byte, "%02x", data[i]);
        if (i)
            out += ',';
        out += byte;
    }
}

// A string that the quoted form can carry: ends with its NUL, and has no NUL or line break inside.
bool QuotedFormFits(const RegValue& value)
{
    if (value.type != kRegSz || value.data.empty() || value.data.back() != 0)
        return false;
    // A line feed inside would cut the line in two when it is parsed again, as the quoted form has
    // no escape for it. Such a string goes out as bytes: a, LF, b, NUL becomes hex(1):61,0a,62,00.
    return std::none_of(value.data.begin(), value.data.end() - 1,
                        [](std::uint8_t b) { return b == 0 || b == '\r' || b == '\n'; });
}

}  // namespace

RegDocument RegDocument::Parse(std::string_view text)
{
    std::vector<Line> lines;
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        Line line;
        // Text after the last line feed keeps an empty eol, so Serialize does not add an end the
        // file never had. A text that ends with a line feed gives no extra empty line.
        if (lf == std::string_view::npos) {
            line.text = std::string(text);
            text = {};
        } else {
            const bool crlf = lf > 0 && text[lf - 1] == '\r';
            line.text = std::string(text.substr(0, crlf ? lf - 1 : lf));
            line.eol = crlf ? "\r\n" : "\n";
            text.remove_prefix(lf + 1);
        }
        lines.push_back(std::move(line));
    }

    RegDocument doc;
    // The first line end found decides for lines written later, even in a file that mixes both;
    // with none, the CRLF default stays.
    for (const Line& line : lines) {
        if (!line.eol.empty()) {
            doc.m_eol = line.eol;
            break;
        }
    }

    for (std::size_t i = 0; i < lines.size();) {
        const std::string_view trimmed = Trim(lines[i].text);
        if (trimmed.starts_with('[')) {
            // A damaged header still ends the section before it, so that the values below it are
            // never taken for values of that section.
            Section section;
            section.header = lines[i];
            section.readable = trimmed.size() >= 2 && trimmed.back() == ']';
            // The key stays empty for a damaged header, which is why lookups must test readable as
            // well.
            if (section.readable)
                section.key = std::string(trimmed.substr(1, trimmed.size() - 2));
            doc.m_sections.push_back(std::move(section));
            ++i;
            continue;
        }

        Item item;
        // Copied, not moved: trimmed still views the text in lines.
        item.lines.push_back(lines[i++]);
        std::size_t valuePos = 0;
        // Comments, blank lines and other text keep the default kind Other, as does a line whose
        // name cannot be read.
        if (!trimmed.empty() && (trimmed.front() == '"' || trimmed.front() == '@')) {
            if (auto name = ParseName(item.lines[0].text, valuePos)) {
                item.name = std::move(*name);
                std::string joined = item.lines[0].text.substr(valuePos);
                bool complete = true;
                if (StartsWithNoCase(TrimLeft(joined), "hex")) {
                    // A long list goes on over lines that end with a backslash. The value is
                    // cut in place: a copy per line would make a long value quadratic to read.
                    // A section header is never more of the list: the list was cut off there.
                    while (TrimRight(joined).ends_with('\\')) {
                        // Cuts the backslash and the blanks after it, so "hex:01,\" followed by "
                        // 02" joins to "hex:01,02".
                        joined.resize(TrimRight(joined).size() - 1);
                        if (i >= lines.size() || Trim(lines[i].text).starts_with('[')) {
                            complete = false;
                            break;
                        }
                        item.lines.push_back(lines[i]);
                        joined += TrimLeft(lines[i++].text);
                    }
                }
                auto value = complete ? ParseValue(joined) : std::nullopt;
                // A Broken item keeps its name, so that Set can find and replace the line while
                // Find passes over it.
                item.kind = value ? ItemKind::Value : ItemKind::Broken;
                if (value)
                    item.value = std::move(*value);
            }
        }
        if (doc.m_sections.empty()) {
            // Nothing before the first section is a value of any key.
            for (Line& l : item.lines)
                doc.m_preamble.push_back(std::move(l));
        } else {
            doc.m_sections.back().items.push_back(std::move(item));
        }
    }
    return doc;
}

std::string RegDocument::Serialize() const
{
    std::vector<const Line*> lines;
    for (const Line& line : m_preamble)
        lines.push_back(&line);
    for (const Section& section : m_sections) {
        lines.push_back(&section.header);
        for (const Item& item : section.items)
            for (const Line& line : item.lines)
                lines.push_back(&line);
    }
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out += lines[i]->text;
        // A last line without a line end only stays so while it is the last.
        out += (lines[i]->eol.empty() && i + 1 < lines.size()) ? m_eol : lines[i]->eol;
    }
    return out;
}

bool RegDocument::KeyExists(std::string_view key) const
{
    return std::any_of(m_sections.begin(), m_sections.end(),
                       [&](const Section& section) { return section.readable && KeyIsOrIsUnder(section.key, key); });
}

void RegDocument::CreateKey(std::string_view key)
{
    // Stricter than KeyExists: a key known only through a sub-key gets a section of its own here.
    if (!FindLastSection(key))
        AppendSection(key);
}

const RegValue* RegDocument::Find(std::string_view key, std::string_view name) const
{
    // Overwritten at each match, so the last readable line wins, and a Broken line after it does
    // not hide it. The pointer leads into the document and is good only until the next change.
    const RegValue* found = nullptr;
    for (const Section& section : m_sections) {
        if (!section.Is(key))
            continue;
        for (const Item& item : section.items)
            if (item.kind == ItemKind::Value && EqualNoCase(item.name, name))
                found = &item.value;
    }
    return found;
}

void RegDocument::Set(std::string_view key, std::string_view name, const RegValue& value)
{
    // Broken lines count here as well: the last line of that name is the one replaced, so no later
    // duplicate can override the new value.
    Item* target = nullptr;
    for (Section& section : m_sections) {
        if (!section.Is(key))
            continue;
        for (Item& item : section.items)
            if (item.kind != ItemKind::Other && EqualNoCase(item.name, name))
                target = &item;
    }
    if (!target) {
        Section* section = FindLastSection(key);
        if (!section)
            section = &AppendSection(key);
        // After the section's last value line, before the blank lines that end it.
        auto last = std::find_if(section->items.rbegin(), section->items.rend(),
                                 [](const Item& item) { return item.kind != ItemKind::Other; });
        // base() is the position just after the item found: with value, value, blank it is index
        // 2. With no value line it is the first position, right under the header.
        auto where = last.base();
        // A file cut off inside a hex list ends with a line that goes on; a line written after it
        // would be read as more of that list, so the new value goes before it.
        if (last != section->items.rend() && last->kind == ItemKind::Broken &&
            TrimRight(last->lines.back().text).ends_with('\\'))
            where = std::prev(where);
        // insert may move the items to new storage, so target is taken from the iterator it
        // returns.
        auto at = section->items.insert(where, Item{});
        target = &*at;
        target->name = std::string(name);
    }
    target->kind = ItemKind::Value;
    target->value = value;
    // One line takes the place of all the old ones, continuation lines included. It uses the
    // item's own name, so a name already in the file keeps its spelling.
    target->lines = {Line{FormatValueLine(target->name, value), m_eol}};
}

std::vector<std::string> RegDocument::ValueNames(std::string_view key) const
{
    std::vector<std::string> names;
    for (const Section& section : m_sections) {
        if (!section.Is(key))
            continue;
        for (const Item& item : section.items) {
            if (item.kind != ItemKind::Value)
                continue;
            const bool seen = std::any_of(names.begin(), names.end(),
                                          [&](const std::string& n) { return EqualNoCase(n, item.name); });
            if (!seen)
                names.push_back(item.name);
        }
    }
    return names;
}

std::string RegDocument::FormatValueLine(std::string_view name, const RegValue& value)
{
    std::string line;
    if (name.empty()) {
        line = "@";
    } else {
        line = "\"";
        AppendEscaped(line, name);
        line += '"';
    }
    line += '=';
    if (QuotedFormFits(value)) {
        line += '"';
        AppendEscaped(line, std::string_view(reinterpret_cast<const char*>(value.data.data()), value.data.size() - 1));
        line += '"';
    } else if (value.type == kRegDword && value.data.size() == 4) {
        // Put together lowest byte first, the reverse of ParseValue: 02 01 00 00 gives
        // dword:00000102. The cast keeps a high top byte from being shifted into the sign bit of
        // an int. A kRegDword of another size is written as hex(4): below.
        const std::uint32_t number = value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) |
                                     (static_cast<std::uint32_t>(value.data[3]) << 24);
        char text[16];
        std::snprintf(text, sizeof text, "dword:%08x", number);
        line += text;
    } else if (value.type == kRegBinary) {
        line += "hex:";
        AppendHexBytes(line, value.data);
    } else {
        char prefix[24];
        std::snprintf(prefix, sizeof prefix, "hex(%x):", value.type);
        line += prefix;
        AppendHexBytes(line, value.data);
    }
    return line;
}

bool RegDocument::Section::Is(std::string_view path) const
{
    // Without the readable test, a damaged header with its empty key would answer to an empty
    // path.
    return readable && EqualNoCase(key, path);
}

RegDocument::Section* RegDocument::FindLastSection(std::string_view key)
{
    // The last one, so that values added to it come after those of earlier sections with the same
    // key. AppendSection can make the pointer stale.
    Section* found = nullptr;
    for (Section& section : m_sections)
        if (section.Is(key))
            found = &section;
    return found;
}

RegDocument::Section& RegDocument::AppendSection(std::string_view key)
{
    const bool hasHeader = !m_preamble.empty() ? IsHeaderLine(m_preamble.front().text) : false;
    if (!hasHeader) {
        // A file without the export header (new, or damaged at its start) gets one.
        m_preamble.insert(m_preamble.begin(), {Line{std::string(kHeader), m_eol}, Line{"", m_eol}});
    }
    // Runs after the header was put in, so a new document already ends with a blank line here and
    // gets no second one: REGEDIT4, blank, [key], blank.
    if (Line* last = LastLine()) {
        if (last->eol.empty())
            last->eol = m_eol;
        if (!Trim(last->text).empty()) {
            Line blank{"", m_eol};
            if (m_sections.empty()) {
                m_preamble.push_back(blank);
            } else {
                Item item;
                item.lines.push_back(blank);
                m_sections.back().items.push_back(std::move(item));
            }
        }
    }
    Section section;
    section.header = Line{"[" + std::string(key) + "]", m_eol};
    section.key = std::string(key);
    Item end;  // the blank line that closes a section in an export
    end.lines.push_back(Line{"", m_eol});
    // It is of kind Other, so Set puts the first value in front of it.
    section.items.push_back(std::move(end));
    m_sections.push_back(std::move(section));
    return m_sections.back();
}

RegDocument::Line* RegDocument::LastLine()
{
    for (auto section = m_sections.rbegin(); section != m_sections.rend(); ++section) {
        for (auto item = section->items.rbegin(); item != section->items.rend(); ++item)
            if (!item->lines.empty())
                return &item->lines.back();
        return &section->header;
    }
    return m_preamble.empty() ? nullptr : &m_preamble.back();
}

}  // namespace stovix
