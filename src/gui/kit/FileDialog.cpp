/*
 * Answers a file request in one of three ways, tried in order: the handler if one is set, an empty
 * result with a warning on the offscreen platform, or a real modal dialog. The handler's answer is
 * returned as it is, so the suffix is not added to it.
 */
#include "gui/kit/FileDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>

namespace stovix {
namespace {

FileDialogHandler& Handler()
{
    static FileDialogHandler handler;
    return handler;
}

}  // namespace

QString ShowFileDialog(const FileDialogRequest& request)
{
    if (Handler())
        return Handler()(request);
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        qWarning("File dialog cancelled by default: %s", qPrintable(request.title));
        return {};
    }
    const bool save = request.mode == FileDialogRequest::Mode::Save;
    QFileDialog dialog(request.parent, request.title, QString(), request.filter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // Only a save that opts out of the question changes this option; otherwise Qt asks before
    // replacing a file.
    if (save && !request.confirmOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (save && !request.proposed.isEmpty())
        dialog.selectFile(request.proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString chosen = dialog.selectedFiles().constFirst();
    return save ? WithDefaultSuffix(chosen, request.defaultSuffix) : chosen;
}

void SetFileDialogHandler(FileDialogHandler handler)
{
    Handler() = std::move(handler);
}

QString WithDefaultSuffix(const QString& path, const QString& suffix)
{
    // The suffix is what follows the last dot: with "csv", "run" becomes "run.csv", but "run.1"
    // stays as it is. The suffix is passed without its dot.
    if (path.isEmpty() || suffix.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + suffix;
}

}  // namespace stovix
