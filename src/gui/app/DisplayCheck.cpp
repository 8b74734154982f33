/*
 * Creates the QApplication while its messages are held back, so that a failed connection ends in
 * one line of the program's own. MakeApplication() first checks that a display is named at all,
 * then installs a handler that collects messages in a shared list. A fatal message ends the
 * process from inside that handler; otherwise the old handler returns and the list is replayed to
 * it.
 */
#include "gui/app/DisplayCheck.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

namespace stovix {
namespace {

// A message and where it came from (file, function and category are literals of Qt's).
struct HeldMessage {
    QtMsgType type;
    const char* file;
    int line;
    const char* function;
    const char* category;
    QString text;
};

std::vector<HeldMessage>& Held()
{
    static std::vector<HeldMessage> held;
    return held;
}

QtMessageHandler g_previous = nullptr;

// The command line beside this program when it is there (a build folder), else its plain name.
std::string CommandLineProgram()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path beside = self.parent_path() / "stovix-cli";
        // A program in /usr/bin is named plainly, without a path; elsewhere the full path is given
        // if the file exists.
        if (self.parent_path() != "/usr/bin" && std::filesystem::exists(beside, error))
            return beside.string();
    }
    return "stovix-cli";
}

std::string WhatWasTried()
{
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as not set. DISPLAY is reported first when both have
    // a value.
    if (display && *display)
        return std::string("could not connect to DISPLAY ") + display;
    if (wayland && *wayland)
        return std::string("could not connect to WAYLAND_DISPLAY ") + wayland;
    return "the display could not be opened";
}

[[noreturn]] void SayNoDisplay(const std::string& why)
{
    std::fprintf(stderr, "%s\n", DisplayCheck::NoDisplayLine(why, CommandLineProgram()).c_str());
    std::fflush(stderr);
    // Leaves without running destructors or exit handlers, because this can be called from inside
    // the unfinished QApplication constructor.
    std::_Exit(DisplayCheck::kNoDisplayStatus);
}

void HoldWhileConnecting(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Qt ends the process right after a fatal message: the platform could not be opened.
    if (type == QtFatalMsg)
        SayNoDisplay(WhatWasTried());
    // The context is valid only during this call, so its fields are stored one by one and put
    // together again for the replay.
    Held().push_back({type, context.file, context.line, context.function, context.category, text});
}

}  // namespace

std::string DisplayCheck::NoDisplayLine(const std::string& why, const std::string& cli)
{
    return "stovix: no display found (" + why + "); the window needs a graphical desktop. In a terminal use " + cli +
           " (try: " + cli + " --help).";
}

bool DisplayCheck::NamesADisplay(int argc, char** argv)
{
    // Only tests that something is named; whether it can be opened shows when QApplication is
    // constructed.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "-platform" || std::string_view(argv[i]) == "--platform")
            return true;
    return false;
}

std::unique_ptr<QApplication> DisplayCheck::MakeApplication(int& argc, char** argv)
{
    if (!NamesADisplay(argc, argv))
        SayNoDisplay("DISPLAY is not set");
    g_previous = qInstallMessageHandler(HoldWhileConnecting);
    auto application = std::make_unique<QApplication>(argc, argv);
    // Put back before the replay, so a message raised during the loop goes to the usual handler
    // and does not grow the list being walked.
    qInstallMessageHandler(g_previous);
    for (const HeldMessage& message : Held()) {
        const QMessageLogContext context(message.file, message.line, message.function, message.category);
        if (g_previous)
            g_previous(message.type, context, message.text);
        else
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(message.type, context, message.text)));
    }
    Held().clear();
    return application;
}

}  // namespace stovix
