// libFuzzer target for the settings-file parser.
//
// Any bytes are a settings file. Written back unchanged, a parsed file must be byte-identical to
// what was read. After one value is set, the file written must read back with that value, every
// other value of its key as it was, and be written back unchanged in turn.

#include "platform/RegDocument.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace stovix;

constexpr std::string_view kKey = "HKEY_CURRENT_USER\\Software\\Nordvale\\Stovix Pro Lite";

// The value to set and its name, drawn from the first bytes of the input.
RegValue ValueFrom(std::string_view seed)
{
    static constexpr std::uint32_t kTypes[] = {kRegSz, kRegBinary, kRegDword, kRegExpandSz, kRegMultiSz, kRegNone};
    RegValue value;
    value.type = kTypes[seed.empty() ? 0 : static_cast<unsigned char>(seed[0]) % std::size(kTypes)];
    for (std::size_t i = 1; i < seed.size(); ++i)
        value.data.push_back(static_cast<std::uint8_t>(seed[i]));
    if (value.type == kRegDword)
        value.data.resize(4);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RegDocument doc = RegDocument::Parse(text);
    if (doc.Serialize() != text)
        std::abort();  // an unchanged file is written back byte for byte

    const std::vector<std::string> names = doc.ValueNames(kKey);
    std::vector<RegValue> before;
    for (const std::string& name : names)
        before.push_back(*doc.Find(kKey, name));

    const std::string name = names.empty() ? std::string("Fuzz") : names.front();
    const RegValue value = ValueFrom(text.substr(0, 9));
    doc.Set(kKey, name, value);
    const std::string written = doc.Serialize();
    const RegDocument again = RegDocument::Parse(written);
    const RegValue* back = again.Find(kKey, name);
    if (back == nullptr || !(*back == value))
        std::abort();  // the value set reads back
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name)
            continue;
        const RegValue* other = again.Find(kKey, names[i]);
        if (other == nullptr || !(*other == before[i]))
            std::abort();  // and no other value of the key changed
    }
    if (again.Serialize() != written)
        std::abort();
    return 0;
}
