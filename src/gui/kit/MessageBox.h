#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

namespace stovix {

// Every message box of the program goes through here, so tests can answer them without a modal
// loop. A box that names no icon shows the warning icon. A box opens over the window that asked
// for it: a parent that is not shown yet stands for the nearest shown window it belongs to.
struct MessageBoxRequest {
    QWidget* parent = nullptr;
    QString text;
    QMessageBox::Icon icon = QMessageBox::Warning;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

QMessageBox::StandardButton ShowMessageBox(const MessageBoxRequest& request);

// Shorthand: a warning box with OK.
QMessageBox::StandardButton ShowMessageBox(QWidget* parent, const QString& text);

// Replaces the real boxes (tests); an empty handler restores them.
using MessageBoxHandler = std::function<QMessageBox::StandardButton(const MessageBoxRequest&)>;
void SetMessageBoxHandler(MessageBoxHandler handler);

}  // namespace stovix
