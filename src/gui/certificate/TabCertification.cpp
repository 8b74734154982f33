/*
 * Lays out two groups, one for validating and one for issuing a certificate, and opens a modal
 * dialog for either button. The page keeps no result: each press builds a new dialog on the stack
 * from the stored context, runs it and discards its return value. Whether a certificate may be
 * issued is decided here, at the press, before the issue dialog exists.
 */
#include "gui/certificate/TabCertification.h"

#include "core/diagnostic/RunOutcome.h"
#include "core/diagnostic/RunState.h"
#include "core/settings/AppSettings.h"
#include "core/strings/StringTable.h"
#include "gui/certificate/CertificateIcons.h"
#include "gui/certificate/CertificationDialog.h"
#include "gui/certificate/IssueCertificate.h"
#include "gui/kit/DialogUnits.h"
#include "gui/kit/MessageBox.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace stovix {
namespace {

// Draws the icon at 64 pixels and declares a pixel ratio of 2, so it takes up 32 logical pixels
// and stays sharp on high-density screens. Without the ratio it would show at double size and be
// cut off by its label.
QLabel* AddIcon(QWidget* parent, const DialogUnits& units, int resourceId, int x, int y)
{
    auto* icon = new QLabel(parent);
    const int size = 32;
    QPixmap pixmap = CertificateIcon(resourceId, size * 2);
    pixmap.setDevicePixelRatio(2.0);
    icon->setPixmap(pixmap);
    icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    units.Place(icon, x, y, 21, 20);
    return icon;
}

// The text wraps inside a fixed rectangle that does not grow with it, so a longer text needs a
// larger height from the caller.
QLabel* AddText(QWidget* parent, const DialogUnits& units, const QString& text, int x, int y, int width, int height)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    units.Place(label, x, y, width, height);
    return label;
}

}  // namespace

CTabCertification::CTabCertification(const AppContext& context, QWidget* parent) : QWidget(parent), m_context(context)
{
    setFont(DialogUnits::DialogFont());
    const DialogUnits units(font());

    AddIcon(this, units, 201, 10, 8);
    AddText(this, units,
            QStringLiteral("A \"Stovix\" certificate is a digital signature, which verifies stability of a system "
                           "has been tested by Stovix and is stable under hard conditions."),
            40, 10, 252, 26);

    // The group box is a sibling of the icon, text and button it frames, not their parent. It is
    // created before them because Qt stacks later siblings on top; created last, it would lie over
    // the button and take its clicks.
    auto* validateGroup = new QGroupBox(QStringLiteral("Validate a certificate"), this);
    units.Place(validateGroup, 7, 40, 288, 80);
    AddIcon(this, units, 187, 16, 55);
    AddText(this, units,
            QStringLiteral("Note: A Stovix certificate is only validate on the computer which it has been issued.  "
                           "A certificate is only valid for a period of one month. After that period it will be "
                           "invalid."),
            44, 55, 242, 34);
    auto* validate = new QPushButton(QStringLiteral("&Validate a certificate"), this);
    SetControlId(validate, 1058);
    units.Place(validate, 190, 98, 96, 14);
    connect(validate, &QPushButton::clicked, this, &CTabCertification::OnValidate);

    auto* issueGroup = new QGroupBox(QStringLiteral("Issue a certificate"), this);
    units.Place(issueGroup, 7, 126, 288, 80);
    AddIcon(this, units, 202, 16, 141);
    AddText(this, units,
            QStringLiteral("Note: You can only issue a certificate if the system has been fully tested by Stovix "
                           "for at least 6 Hours, with Smart detect on."),
            44, 141, 242, 34);
    auto* issue = new QPushButton(QStringLiteral("&Issue a certificate"), this);
    SetControlId(issue, 1059);
    units.Place(issue, 190, 184, 96, 14);
    connect(issue, &QPushButton::clicked, this, &CTabCertification::OnIssue);
}

// exec() asks for the file first and comes straight back if there is nothing to show, so the
// window may never appear.
void CTabCertification::OnValidate()
{
    CCertificationDialog dialog(m_context, this);
    dialog.exec();
}

void CTabCertification::OnIssue()
{
    // The Issue button stays enabled whatever the run has done; this test answers each press from
    // the settings and run state. CIssueCertificate does not repeat it, so any other place that
    // opens that dialog has to ask first.
    if (!RunOutcome::Of(m_context.settings, m_context.run).MayCertify()) {
        ShowMessageBox({this, QString::fromStdString(LoadString(ids::kCannotIssueCertificate)), QMessageBox::Warning});
        return;
    }
    CIssueCertificate dialog(m_context, this);
    dialog.exec();
}

}  // namespace stovix
