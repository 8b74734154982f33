#include "gui/kit/MessageBox.h"

#include <QDialog>
#include <QWidget>
#include <gtest/gtest.h>

namespace stovix {
namespace {

// A box opens over the window that asked for it. A dialog that checks its file before it shows
// itself asks while it is hidden: its box belongs over the window it was opened from, not over
// whatever window of the program happens to be active (the log window).
TEST(MessageBoxOwnerTest, ABoxAskedForByAHiddenDialogOpensOverTheWindowItBelongsTo)
{
    std::vector<QWidget*> parents;
    SetMessageBoxHandler([&](const MessageBoxRequest& request) {
        parents.push_back(request.parent);
        return QMessageBox::Ok;
    });
    QWidget main;
    auto* page = new QWidget(&main);
    main.show();
    auto* dialog = new QDialog(page);  // not shown yet

    ShowMessageBox(dialog, QStringLiteral("not a certificate"));
    ShowMessageBox(page, QStringLiteral("from a shown page"));
    QWidget alone;  // nothing shown to stand for it
    ShowMessageBox(&alone, QStringLiteral("no window"));
    SetMessageBoxHandler({});

    EXPECT_EQ(parents, (std::vector<QWidget*>{page, page, nullptr}));
}

}  // namespace
}  // namespace stovix
