/*
 * Shows a reported settings error in a critical message box without a parent.
 */
#include "gui/settings/SettingsErrorBox.h"

#include "gui/kit/MessageBox.h"

namespace stovix {

void SettingsErrorBox::ShowError(const std::string& text)
{
    ShowMessageBox({nullptr, QString::fromStdString(text), QMessageBox::Critical});
}

}  // namespace stovix
