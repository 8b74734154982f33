/*
 * Checks the link button: the helper that lightens its face, the switch of icon and text colour
 * with the mouse, and the opening of a URL on a click. Mouse events and clicks go straight to the
 * widget, and the tests read back its state rather than its pixels.
 */
#include "gui/kit/ButtonST.h"

#include <QEnterEvent>
#include <QPixmap>
#include <QTest>
#include <gtest/gtest.h>

namespace stovix {
namespace {

QIcon Filled(Qt::GlobalColor colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

TEST(ButtonST, LighterBy30StopsAt255)
{
    // Each channel stops on its own: 240 + 30 = 270 gives 255 while the 10 in the same colour
    // still becomes 40, and 225 + 30 reaches 255 exactly.
    const std::pair<QColor, QColor> cases[] = {
        {QColor(192, 192, 192), QColor(222, 222, 222)},
        {QColor(240, 10, 225), QColor(255, 40, 255)},
        {QColor(0, 0, 0), QColor(30, 30, 30)},
    };
    for (const auto& [face, expected] : cases)
        EXPECT_EQ(LighterBy30(face), expected) << face.name().toStdString();
}

TEST(ButtonST, MouseOverSwitchesIconAndTextColour)
{
    CButtonST button(QStringLiteral("link"));
    const QIcon in = Filled(Qt::red);
    const QIcon out = Filled(Qt::blue);
    button.SetIcon(in, out);
    button.SetColor(CButtonST::ColorFgIn, Qt::black);
    button.SetColor(CButtonST::ColorFgOut, Qt::darkBlue);
    button.show();

    EXPECT_FALSE(button.IsMouseOver());
    // Copies of a QIcon share their cache key, so equal keys mean the button holds the very icon
    // it was given.
    EXPECT_EQ(button.CurrentIcon().cacheKey(), out.cacheKey());
    EXPECT_EQ(button.CurrentTextColor(), QColor(Qt::darkBlue));

    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(button.IsMouseOver());
    EXPECT_EQ(button.CurrentIcon().cacheKey(), in.cacheKey());
    EXPECT_EQ(button.CurrentTextColor(), QColor(Qt::black));

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &leave);
    EXPECT_FALSE(button.IsMouseOver());
    EXPECT_EQ(button.CurrentTextColor(), QColor(Qt::darkBlue));
}

TEST(ButtonST, ClickOpensTheLinkOnlyWhenThereIsOne)
{
    std::vector<std::string> opened;
    CButtonST::SetLinkOpener([&](const std::string& url) {
        opened.push_back(url);
        return 0;
    });
    CButtonST plain(QStringLiteral("plain"));
    int clicks = 0;
    QObject::connect(&plain, &CButtonST::clicked, [&] { ++clicks; });
    plain.click();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(opened.empty());

    CButtonST link(QStringLiteral("site"));
    link.SetURL(QStringLiteral("https://www.nordvale.example/"));
    link.click();
    // The opener is set for the class and captures opened by reference, so it is cleared before
    // that vector leaves scope.
    CButtonST::SetLinkOpener({});
    EXPECT_EQ(opened, std::vector<std::string>{"https://www.nordvale.example/"});
}

}  // namespace
}  // namespace stovix
