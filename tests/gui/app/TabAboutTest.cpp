/*
 * Builds the About page without a main window around it and checks its texts, its component list
 * and its two link buttons. The list is compared with CTabAbout::Components(), the same data that
 * a caller can ask for. The buttons are really clicked, but an opener set by the test records the
 * address, so no mail program or browser starts.
 */
#include "gui/app/TabAbout.h"
#include "gui/kit/ButtonST.h"
#include "gui/kit/DialogUnits.h"
#include "gui/kit/Label.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace stovix {
namespace {

TEST(TabAbout, TitleNoticeAndTrademarkTexts)
{
    const CTabAbout page;
    auto* title = qobject_cast<QLabel*>(FindControl(&page, 1006));
    auto* legal = qobject_cast<QLabel*>(FindControl(&page, 1007));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(legal, nullptr);
    EXPECT_EQ(title->text(), "Stovix Pro 3.3 (Lite Edition)");
    EXPECT_TRUE(title->font().bold());
    EXPECT_FALSE(legal->text().isEmpty());
    EXPECT_TRUE(legal->font().bold());

    QStringList texts;
    // Searches the labels at every level of the page, so the three texts are found wherever they
    // stand and need no control numbers.
    for (const QLabel* label : page.findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("All  trademarks & registered trademarks are properties of their respective owners."));
    EXPECT_TRUE(texts.contains("Contact us at  .............................................."));
    EXPECT_TRUE(texts.contains("Visit us at  ...................................................."));
}

TEST(TabAbout, ComponentListHasSixRowsWithDotsAndVersions)
{
    const CTabAbout page;
    auto* list = qobject_cast<QTreeWidget*>(FindControl(&page, 1005));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->headerItem()->text(0), "Installed Components");
    EXPECT_EQ(list->headerItem()->text(1), "Version");
    EXPECT_EQ(list->columnWidth(0), 260);
    EXPECT_EQ(list->columnWidth(1), 60);

    const auto components = CTabAbout::Components();
    ASSERT_EQ(components.size(), 6u);
    ASSERT_EQ(list->topLevelItemCount(), 6);
    // Anchored at both ends: "1.2.3" matches, while "1.2" and "1.2.3-a" do not.
    const QRegularExpression version(QStringLiteral("^\\d+\\.\\d+\\.\\d+$"));
    for (int i = 0; i < 6; ++i) {
        const QTreeWidgetItem* row = list->topLevelItem(i);
        const auto& component = components[static_cast<std::size_t>(i)];
        // The blank and the 108 dots are part of the cell's text, so a comparison with the bare
        // name would fail.
        EXPECT_EQ(row->text(0), component.name + ' ' + QString(108, '.')) << i;
        EXPECT_EQ(row->text(1), component.version) << i;
        EXPECT_TRUE(version.match(row->text(1)).hasMatch()) << row->text(1).toStdString();
        // The mask leaves only the horizontal centring, so a vertical flag in the same value does
        // not matter.
        EXPECT_EQ(row->textAlignment(1) & Qt::AlignHCenter, Qt::AlignHCenter);
    }
    // qVersion() gives the version of the Qt library loaded at run time, which can differ from the
    // one the program was compiled with.
    EXPECT_EQ(components.back().version, QString::fromLatin1(qVersion()));
}

TEST(TabAbout, LinkButtonsOpenMailAndWebSite)
{
    const CTabAbout page;
    std::vector<std::string> opened;
    // The opener is set for the class, not for one button, and captures `opened`, so it is taken
    // out again before the test ends.
    CButtonST::SetLinkOpener([&](const std::string& url) {
        opened.push_back(url);
        return 0;
    });
    // Worked out from the page's own palette, so the check holds under whatever style and colours
    // the test runs with.
    const QColor background = LighterBy30(page.palette().color(QPalette::Button));
    const std::pair<CButtonST*, QString> links[] = {
        {page.MailButton(), QStringLiteral("mailto:") + CTabAbout::kSupportAddress},
        {page.WebButton(), QString::fromLatin1(CTabAbout::kWebSite)}};
    for (const auto& [button, url] : links) {
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->URL(), url);
        EXPECT_TRUE(button->IsFlat());
        EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(button->Color(CButtonST::ColorBkOut), background);
        EXPECT_FALSE(button->CurrentIcon().isNull());
        button->click();
    }
    CButtonST::SetLinkOpener({});
    // The buttons were clicked in the order of `links`, so the mail address comes first, and each
    // click has opened exactly one address.
    EXPECT_EQ(opened, (std::vector<std::string>{"mailto:support@nordvale.example", "https://www.nordvale.example/"}));
    EXPECT_EQ(page.MailButton(), FindControl(&page, 1003));
    EXPECT_EQ(page.WebButton(), FindControl(&page, 1004));
}

}  // namespace
}  // namespace stovix
