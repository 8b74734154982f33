/*
 * Builds JSON text by appending to one string. Values, keys and opening brackets first go through
 * BeforeValue, which decides on the comma from a stack with one flag per open container. A key
 * sets a second flag so that the value after it gets no comma. The caller keeps the order right: a
 * key before each value in an object, and an End for each Begin.
 */
#include "cli/Json.h"

#include "core/strings/Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace stovix::cli {

// Consumes the view from the front, one character or one UTF-8 sequence at a time, so that
// multi-byte characters are copied whole.
std::string JsonQuote(std::string_view text)
{
    std::string out = "\"";
    while (!text.empty()) {
        const char c = text.front();
        if (static_cast<unsigned char>(c) >= 0x80) {
            // JSON is UTF-8: a byte that starts no well-formed sequence becomes U+FFFD.
            const std::size_t length = Utf8SequenceLength(text);
            if (length == 0)
                out += "\xEF\xBF\xBD";
            else
                out.append(text.substr(0, length));
            // A bad byte is skipped alone, so decoding resumes at the next one: the byte FF
            // followed by "a" gives U+FFFD and then "a".
            text.remove_prefix(length == 0 ? 1 : length);
            continue;
        }
        text.remove_prefix(1);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
                out += buffer;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

// For {"a":1,"b":2}, the key a clears the first-element flag and writes no comma, its value just
// resets m_afterKey, and the key b then writes the comma. Outside any container nothing is
// written.
void JsonWriter::BeforeValue()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_first.empty()) {
        if (!m_first.back())
            m_text += ',';
        m_first.back() = false;
    }
}

JsonWriter& JsonWriter::BeginObject()
{
    // Must run before the push below: the new object counts as an element of its parent, whose
    // flag is still on top here.
    BeforeValue();
    m_text += '{';
    m_first.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::EndObject()
{
    // Needs an open container, as pop_back on an empty vector is undefined. The parent's flag is
    // on top again afterwards.
    m_first.pop_back();
    m_text += '}';
    return *this;
}

JsonWriter& JsonWriter::BeginArray()
{
    BeforeValue();
    m_text += '[';
    m_first.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::EndArray()
{
    m_first.pop_back();
    m_text += ']';
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key)
{
    BeforeValue();
    m_text += JsonQuote(key);
    m_text += ':';
    m_afterKey = true;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view text)
{
    BeforeValue();
    m_text += JsonQuote(text);
    return *this;
}

JsonWriter& JsonWriter::Int(std::int64_t value)
{
    BeforeValue();
    m_text += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::Number(double value)
{
    return Number(value, 2);
}

JsonWriter& JsonWriter::Number(double value, int decimals)
{
    // JSON has no infinity or NaN. Null calls BeforeValue itself, so this return has to come
    // before the call below, or a second comma could be written.
    if (!std::isfinite(value))
        return Null();
    BeforeValue();
    char buffer[340];  // the largest double has 309 digits before the point
    // With the decimals held to 9, the longest text is a sign, 309 digits, the point, 9 decimals
    // and the terminator: 321 characters.
    std::snprintf(buffer, sizeof buffer, "%.*f", std::clamp(decimals, 0, 9), value);
    m_text += buffer;
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value)
{
    BeforeValue();
    m_text += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Null()
{
    BeforeValue();
    m_text += "null";
    return *this;
}

JsonWriter& JsonWriter::OptionalInt(const std::optional<std::int64_t>& value)
{
    return value ? Int(*value) : Null();
}

}  // namespace stovix::cli
