#pragma once

#include <functional>
#include <string>

namespace stovix::shell {

// Opens a document (a path, relative to the current folder) with the desktop's handler.
// Returns 0 when the handler was started, otherwise the operating system's error number:
// 2 (ENOENT) when the document does not exist.
int OpenDocument(const std::string& path);

// Opens a link (http:, mailto:, ...) with the desktop's handler. Same result as OpenDocument.
int OpenLink(const std::string& url);

// Opens a link with the desktop's handler and calls `ended` with the handler's exit status once it
// has finished (0: opened; other: it could not open the link), on a thread of its own. Returns 0
// when the handler was started, otherwise the operating system's error number (and `ended` is
// never called): 2 (ENOENT) when there is no handler to start.
int OpenLinkWatched(const std::string& url, std::function<void(int exitStatus)> ended);

// Starts a program by name and lets it run on its own (nobody waits for it or reads its result).
// A bare name is looked for in the current folder first, then along PATH; a name with a "/" is
// taken as it stands. Same result as OpenDocument; 13 (EACCES) when the file may not be run.
int StartProgram(const std::string& name);

}  // namespace stovix::shell
