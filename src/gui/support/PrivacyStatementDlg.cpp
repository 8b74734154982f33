/*
 * Builds a fixed-size modal statement from a column of wrapped texts, an icon and an OK button.
 * The layout runs from top to bottom: measured label heights decide where the button goes, and the
 * button decides the final height of the dialog.
 */
#include "gui/support/PrivacyStatementDlg.h"

#include "gui/app/Assets.h"
#include "gui/kit/DialogUnits.h"
#include "platform/Paths.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace stovix {

QString CPrivacyStatementDlg::LogFileLine()
{
    return QStringLiteral("- A copy of your Log file which is in \"%1\" ")
        .arg(QString::fromStdString(paths::LogFilePath().string()));
}

CPrivacyStatementDlg::CPrivacyStatementDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Nordvale privacy statement"));
    setFont(DialogUnits::DialogFont());
    const DialogUnits units(font());
    setFixedSize(units.ToPixels(186, 96));
    InitAssets();

    auto* icon = new QLabel(this);
    icon->setPixmap(QPixmap(QStringLiteral(":/stovix/privacy.png")));
    units.Place(icon, 7, 7, 20, 20);

    // The texts top to bottom, each as tall as it wraps to; the dialog grows when the font needs
    // more room than the template had.
    const QString lines[] = {
        QString::fromLatin1(kWhatSubmitDoes),
        LogFileLine(),
        QStringLiteral("- Your system information(CPU,Ram,OS,etc.)"),
        QStringLiteral("- Informaton that you have entered in the LiveSupport text boxes"),
    };
    const int left = units.ToPixelsX(33);
    const int textWidth = units.ToPixelsX(148);
    int y = units.ToPixelsY(7);
    for (const QString& line : lines) {
        auto* label = new QLabel(line, this);
        label->setWordWrap(true);
        // The height depends on the wrapping, so word wrap must be on before this call.
        const int height = label->heightForWidth(textWidth);
        label->setGeometry(left, y, textWidth, height);
        y += height + units.ToPixelsY(2);
    }
    // 75 is the button's lowest top position in dialog units: with the button's 14 and a margin of
    // 7 it gives the 96 used above. If the texts end so that y is 90 units, the button moves to
    // about 94 and the dialog grows to about 115.
    const int buttonTop = std::max(y + units.ToPixelsY(4), units.ToPixelsY(75));
    setFixedSize(units.ToPixelsX(186), buttonTop + units.ToPixelsY(14 + 7));

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    SetControlId(ok, 1);
    ok->setDefault(true);
    ok->setGeometry(units.ToPixelsX(68), buttonTop, units.ToPixelsX(50), units.ToPixelsY(14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace stovix
