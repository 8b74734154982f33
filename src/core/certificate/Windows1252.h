#pragma once

#include <string>
#include <string_view>

namespace stovix {

// Windows-1252 bytes as UTF-8. The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) become the C1 controls of the same number, as Windows converts them.
std::string Windows1252ToUtf8(std::string_view bytes);

// A certificate's narrow text as UTF-8: ours are written in UTF-8 and kept as they are; a text
// that is not valid UTF-8 comes from a Windows writer and is read as Windows-1252.
std::string NarrowCertificateText(std::string bytes);

}  // namespace stovix
