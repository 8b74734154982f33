/*
 * Drives a real CMessage through Start and End and checks its size, its label, its place on the
 * screen and that the user cannot close it. Start shows the window with a text and End takes it
 * away, after which Start may be called again.
 */
#include "gui/app/Message.h"
#include "gui/kit/DialogUnits.h"

#include <QLabel>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace stovix {
namespace {

TEST(Message, ShowsTheTextBoldAndCentredInTheMiddleOfTheScreen)
{
    CMessage message;
    message.Start(QStringLiteral("Preparing system for diagnostic..."));
    EXPECT_TRUE(message.isVisible());
    EXPECT_EQ(message.size(), DialogUnits(message.font()).ToPixels(271, 20));

    auto* text = qobject_cast<QLabel*>(FindControl(&message, 1191));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Preparing system for diagnostic...");
    EXPECT_TRUE(text->font().bold());
    EXPECT_EQ(text->alignment(), Qt::AlignCenter);

    const QPoint screenCentre = message.screen()->availableGeometry().center();
    const QPoint centre = message.frameGeometry().center();
    // Rounding to whole pixels can shift either centre a little, so a distance of 2, such as one
    // pixel in x and one in y, still counts as centred.
    EXPECT_LE((centre - screenCentre).manhattanLength(), 2);
    message.End();
}

TEST(Message, OnlyTheProgramEndsItAndMayStartItAgain)
{
    CMessage message;
    message.Start(QStringLiteral("first"));
    EXPECT_FALSE(message.close());
    QTest::keyClick(&message, Qt::Key_Escape);
    EXPECT_TRUE(message.isVisible());

    message.End();
    EXPECT_FALSE(message.isVisible());

    message.Start(QStringLiteral("second"));
    EXPECT_TRUE(message.isVisible());
    EXPECT_EQ(message.Text(), "second");
    message.End();
}

}  // namespace
}  // namespace stovix
