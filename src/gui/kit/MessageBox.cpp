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

}  // namespace

QMessageBox::StandardButton ShowMessageBox(const MessageBoxRequest& request)
{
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
