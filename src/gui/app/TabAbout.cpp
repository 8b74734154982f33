/*
 * Builds the whole About page in its constructor: a header, two link buttons made by one local
 * lambda, a table filled from Components(), and two notices at the bottom. Positions go through
 * one DialogUnits object made from the page's font. Each widget is a child of the page, which
 * deletes it, so only the two buttons are kept as members for the accessors.
 */
#include "gui/app/TabAbout.h"

#include "core/settings/Version.h"
#include "gui/app/Assets.h"
#include "gui/app/ProgramIcon.h"
#include "gui/kit/ButtonST.h"
#include "gui/kit/DialogUnits.h"
#include "gui/kit/Label.h"

#include <QFrame>
#include <QHeaderView>
#include <QTreeWidget>

namespace stovix {
namespace {

// Added to each name whatever its length, not a width to pad to: "Qt runtime" gives 10 + 1 + 108 =
// 119 characters.
constexpr int kDots = 108;

QIcon Icon(const char* file)
{
    return QIcon(QString::fromLatin1(file));
}

}  // namespace

std::vector<CTabAbout::Component> CTabAbout::Components()
{
    // The program's own parts share one release number. Only the Qt row differs: qVersion()
    // reports the library loaded at run time, which can be newer than the headers used to build.
    const QString program = QString::fromLatin1(version::kRelease);
    return {
        {QStringLiteral("Stovix Pro (Lite Edition)"), program},
        {QStringLiteral("Diagnostic engine"), program},
        {QStringLiteral("Benchmark engine"), program},
        {QStringLiteral("Processor identification"), program},
        {QStringLiteral("Certificate engine"), program},
        {QStringLiteral("Qt runtime"), QString::fromLatin1(qVersion())},
    };
}

CTabAbout::CTabAbout(QWidget* parent) : QWidget(parent)
{
    // The font must be set before the next line, because the units are computed from font().
    setFont(DialogUnits::DialogFont());
    const DialogUnits units(font());
    InitAssets();

    auto* icon = new QLabel(this);
    icon->setPixmap(ProgramIcon().pixmap(32, 32));
    units.Place(icon, 10, 8, 20, 20);

    auto* title = new CLabel(QString::fromLatin1(version::kProgramName), this);
    SetControlId(title, 1006);
    title->SetFontBold(true);
    units.Place(title, 38, 13, 200, 10);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    units.Place(line, 10, 32, 280, 2);

    // The link buttons stand out slightly lighter than the page.
    const QColor background = LighterBy30(palette().color(QPalette::Button));
    // Makes one link button at height y, in dialog units. Both background colours are the same, so
    // only the icon changes between the in and out states.
    const auto link = [&](int id, const QString& caption, const QString& url, const char* in, const char* out, int y) {
        auto* button = new CButtonST(caption, this);
        SetControlId(button, id);
        button->SetBtnCursor(Qt::PointingHandCursor);
        button->SetURL(url);
        button->SetIcon(Icon(in), Icon(out));
        button->setIconSize(QSize(16, 16));
        button->SetFlat(true);
        button->SetColor(CButtonST::ColorBkIn, background);
        button->SetColor(CButtonST::ColorBkOut, background);
        units.Place(button, 150, y, 140, 14);
        return button;
    };
    auto* contact = new QLabel(QStringLiteral("Contact us at  .............................................."), this);
    // Centred on its button: 42 + 8/2 and 39 + 14/2 are both 46. The label ends at 148, two units
    // before the button. The second pair is 17 units lower.
    units.Place(contact, 10, 42, 138, 8);
    m_mail =
        link(1003, QString::fromLatin1(kSupportAddress), QStringLiteral("mailto:") + QLatin1String(kSupportAddress),
             ":/stovix/mail-in.png", ":/stovix/mail-out.png", 39);
    auto* visit = new QLabel(QStringLiteral("Visit us at  ...................................................."), this);
    units.Place(visit, 10, 59, 138, 8);
    m_web = link(1004, QString::fromLatin1(kWebSite), QString::fromLatin1(kWebSite), ":/stovix/web-in.png",
                 ":/stovix/web-out.png", 56);

    auto* list = new QTreeWidget(this);
    SetControlId(list, 1005);
    units.Place(list, 10, 76, 280, 84);
    list->setColumnCount(2);
    list->setHeaderLabels({QStringLiteral("Installed Components"), QStringLiteral("Version")});
    list->headerItem()->setTextAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
    list->headerItem()->setTextAlignment(1, Qt::AlignCenter);
    // Column widths are pixels, unlike the dialog units given to Place().
    list->setColumnWidth(0, 260);
    list->setColumnWidth(1, 60);
    // Without this the header would widen the version column to fill the list and override its 60
    // pixels.
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsMovable(false);
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (const Component& component : Components()) {
        // Constructing the item with the list as parent appends it and gives the list ownership.
        auto* item = new QTreeWidgetItem(list);
        item->setText(0, component.name + QLatin1Char(' ') + QString(kDots, QLatin1Char('.')));
        item->setText(1, component.version);
        item->setTextAlignment(1, Qt::AlignCenter);
    }

    // The template's "&&" shows as one ampersand.
    auto* trademarks = new QLabel(
        QStringLiteral("All  trademarks & registered trademarks are properties of their respective owners."), this);
    units.Place(trademarks, 10, 166, 280, 8);

    auto* legal = new CLabel(QStringLiteral("Stovix puts the computer under heavy load for hours. It is provided "
                                            "\"as is\", without warranty of any kind."),
                             this);
    SetControlId(legal, 1007);
    legal->SetFontBold(true);
    legal->setWordWrap(true);
    units.Place(legal, 10, 180, 280, 20);
}

}  // namespace stovix
