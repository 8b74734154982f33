/*
 * Reports a link that did not open, along two paths. A handler that cannot be started is known at
 * once from the returned error number and reported directly; one that starts and then fails is
 * reported later, from the callback that receives its status. A status of 0 shows nothing.
 */
#include "gui/kit/OpenLink.h"

#include "gui/kit/MessageBox.h"
#include "platform/Shell.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <cerrno>
#include <cstring>

namespace stovix {

QString NoLinkHandlerText(const QString& url, int error)
{
    // In words: the number alone tells a user nothing.
    const QString why =
        error == ENOENT ? QStringLiteral("is not installed on this computer")
                        : QStringLiteral("could not be started (%1)").arg(QString::fromLocal8Bit(std::strerror(error)));
    // Both values go in with a single arg call, so a "%" sequence inside the link, such as "%20",
    // is not taken for a placeholder.
    return QStringLiteral(
               "Could not open \"%1\": xdg-open, which opens links with the desktop's programs, %2. "
               "Open the link by hand.")
        .arg(url, why);
}

QString LinkNotOpenedText(const QString& url, int status)
{
    return QStringLiteral(
               "Could not open \"%1\": no program to open it is set up on this computer (xdg-open ended "
               "with status %2). Open the link by hand.")
        .arg(url)
        .arg(status);
}

void OpenLinkOrSay(QWidget* parent, const QString& url)
{
    // Turns null if the window is destroyed before the callback's box comes up.
    QPointer<QWidget> owner(parent);
    const int error = shell::OpenLinkWatched(url.toStdString(), [owner, url](int status) {
        if (status == 0)
            return;
        // The handler ended on a thread of its own: the box comes up on the window's thread.
        if (QCoreApplication* application = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(
                application, [owner, url, status] { ShowMessageBox(owner.data(), LinkNotOpenedText(url, status)); },
                Qt::QueuedConnection);
        }
    });
    if (error != 0)
        ShowMessageBox(parent, NoLinkHandlerText(url, error));
}

}  // namespace stovix
