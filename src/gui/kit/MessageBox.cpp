#include "gui/kit/MessageBox.h"

#include <QApplication>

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
