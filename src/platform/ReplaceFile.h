#pragma once

#include <filesystem>
#include <string>

namespace stovix {

// Gives `path` the content `text` whole, as the settings files are saved: through any symbolic
// links (which stay links) the real file is replaced by a temporary file beside it that holds the
// new content, has the old file's permissions (0600 for a new file), is synced and renamed over
// it; then the folder is synced. A reader always finds the old file or the new one, whenever the
// writer stops. Temporaries named ".<file>.XXXXXX" that earlier saves left behind when they were
// killed are removed first; a save in progress keeps its temporary locked, so it is never taken
// for one of them. Returns 0, or the operating system's error number (the old file is untouched).
int ReplaceFileContent(const std::filesystem::path& path, const std::string& text);

}  // namespace stovix
