#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace stovix {

// Every open and save file dialog of the program goes through here, so tests can supply the
// chosen file without a modal dialog.
struct FileDialogRequest {
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    QWidget* parent = nullptr;
    QString title;
    QString filter;                // "Name (*.EXT)"
    QString defaultSuffix;         // added to a chosen name that has no suffix
    bool confirmOverwrite = true;  // save: ask before replacing an existing file
    QString proposed;              // save: the file the dialog offers first (a path, or a name)
};

// The chosen file, or an empty text when the user cancelled. On the offscreen platform, where
// nobody can answer, a dialog without a handler counts as cancelled.
QString ShowFileDialog(const FileDialogRequest& request);

// Replaces the real dialogs (tests); an empty handler restores them.
using FileDialogHandler = std::function<QString(const FileDialogRequest&)>;
void SetFileDialogHandler(FileDialogHandler handler);

// `path` with ".suffix" added when its file name has no suffix of its own.
QString WithDefaultSuffix(const QString& path, const QString& suffix);

}  // namespace stovix
