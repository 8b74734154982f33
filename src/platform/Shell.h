#pragma once

#include <string>

namespace stovix::shell {

// Opens a document (a path, relative to the current folder) with the desktop's handler.
// Returns 0 when the handler was started, otherwise the operating system's error number:
// 2 (ENOENT) when the document does not exist.
int OpenDocument(const std::string& path);

// Opens a link (http:, mailto:, ...) with the desktop's handler. Same result as OpenDocument.
int OpenLink(const std::string& url);

}  // namespace stovix::shell
