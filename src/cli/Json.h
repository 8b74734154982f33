#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stovix::cli {

// A small JSON writer: values are appended in order; commas and nesting are handled here.
class JsonWriter {
public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Key(std::string_view key);

    JsonWriter& String(std::string_view text);
    JsonWriter& Int(std::int64_t value);
    JsonWriter& Number(double value);  // two decimals
    JsonWriter& Number(double value, int decimals);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();
    JsonWriter& OptionalInt(const std::optional<std::int64_t>& value);

    const std::string& Text() const { return m_text; }

private:
    void BeforeValue();

    std::string m_text;
    std::vector<bool> m_first;  // per open container: no element written yet
    bool m_afterKey = false;
};

// `text` as a JSON string literal (quotes included), always valid UTF-8.
std::string JsonQuote(std::string_view text);

}  // namespace stovix::cli
