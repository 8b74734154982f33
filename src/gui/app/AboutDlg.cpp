/*
 * Builds a fixed-size box whose children are placed in dialog units and belong to the dialog,
 * which deletes them with itself.
 */
#include "gui/app/AboutDlg.h"

#include "core/settings/Version.h"
#include "gui/app/ProgramIcon.h"
#include "gui/kit/DialogUnits.h"

#include <QLabel>
#include <QPushButton>

namespace stovix {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Stovix Pro (Lite Edition)"));
    setFont(DialogUnits::DialogFont());
    // The units are derived from the font, so the dialog font has to be set first.
    const DialogUnits units(font());
    setFixedSize(units.ToPixels(180, 55));

    auto* icon = new QLabel(this);
    icon->setPixmap(ProgramIcon().pixmap(32, 32));
    units.Place(icon, 11, 17, 20, 20);

    auto* name = new QLabel(QString::fromLatin1(version::kProductName), this);
    units.Place(name, 40, 20, 119, 8);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, 1);
    // As the default button, OK also answers the Enter key.
    ok->setDefault(true);
    units.Place(ok, 123, 35, 50, 14);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace stovix
