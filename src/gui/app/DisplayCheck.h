#pragma once

#include <memory>
#include <string>

class QApplication;

namespace stovix {

// The window needs a display. Without one Qt aborts with several lines of its own; instead the
// program says in one line that no display was found and where the command line is, and ends
// with status 1. MakeApplication is what main() uses in place of constructing QApplication.
class DisplayCheck {
public:
    static constexpr int kNoDisplayStatus = 1;

    // The line said when no display can be opened; `why` tells what was tried (e.g. "DISPLAY is
    // not set"). `cli` is how to start the command line.
    static std::string NoDisplayLine(const std::string& why, const std::string& cli);

    // Whether the environment names a display or a platform to open at all (DISPLAY,
    // WAYLAND_DISPLAY, QT_QPA_PLATFORM or a -platform argument).
    static bool NamesADisplay(int argc, char** argv);

    // The QApplication. When no display can be opened, says NoDisplayLine on standard error and
    // ends the process instead. Qt's own messages while it connects are held back and shown only
    // when it did connect.
    static std::unique_ptr<QApplication> MakeApplication(int& argc, char** argv);
};

}  // namespace stovix
