#include "gui/kit/MessageBox.h"

#include <QApplication>
#include <QGuiApplication>

namespace stovix {
namespace {

MessageBoxHandler& Handler()
{
    static MessageBoxHandler handler;
    return handler;
}

// The window a box opens over: `widget`'s, or, while that is not shown yet (a dialog checking its
// file before it opens), the nearest shown one it belongs to; never some other window of the program.
QWidget* ShownOwner(QWidget* widget)
{
    for (QWidget* candidate = widget; candidate; candidate = candidate->parentWidget())
        if (candidate->isVisible())
            return candidate;
    return nullptr;
}

}  // namespace

QMessageBox::StandardButton ShowMessageBox(const MessageBoxRequest& asked)
{
    MessageBoxRequest request = asked;
    request.parent = ShownOwner(asked.parent);
    if (Handler())
        return Handler()(request);
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        // Nobody can answer a box on the offscreen platform (tests, headless runs): take the
        // default answer instead of waiting for ever.
        qWarning("Message box answered by default: %s", qPrintable(request.text));
        return request.defaultButton != QMessageBox::NoButton ? request.defaultButton : QMessageBox::Ok;
    }
    QMessageBox box(request.icon, QApplication::applicationDisplayName(), request.text, request.buttons,
                    request.parent);
    if (request.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QMessageBox::StandardButton ShowMessageBox(QWidget* parent, const QString& text)
{
    return ShowMessageBox(MessageBoxRequest{parent, text});
}

void SetMessageBoxHandler(MessageBoxHandler handler)
{
    Handler() = std::move(handler);
}

}  // namespace stovix
