#pragma once

#include <string>

namespace stovix::shell {

// Opens a document (a path, relative to the current folder) with the desktop's handler.
// Returns 0 when the handler was started, otherwise the operating system's error number:
// 2 (ENOENT) when the document does not exist.
int OpenDocument(const std::string& path);

// Opens a link (http:, mailto:, ...) with the desktop's handler. Same result as OpenDocument.
int OpenLink(const std::string& url);

// Starts a program by name and lets it run on its own (nobody waits for it or reads its result).
// A bare name is looked for in the current folder first, then along PATH; a name with a "/" is
// taken as it stands. Same result as OpenDocument; 13 (EACCES) when the file may not be run.
int StartProgram(const std::string& name);

}  // namespace stovix::shell
