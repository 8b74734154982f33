/*
 * Checks the start-up picture window alone and then together with a main window. The first two
 * tests call Start and End themselves. The third hands the splash to CStovixDlg through SetSplash
 * and waits, with the event loop running, until the main window has ended it.
 */
#include "core/log/EventLog.h"
#include "gui/app/ProcessContext.h"
#include "gui/app/SplashDlg.h"
#include "gui/app/StovixDlg.h"
#include "gui/kit/DialogUnits.h"
#include "gui/log/LogDlg.h"
#include "support/TempDir.h"

#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace stovix {
namespace {

TEST(SplashDlg, PictureFillsTheWindowUnderTheBoldName)
{
    CSplashDlg splash;
    splash.Start();
    ASSERT_FALSE(splash.Picture().isNull());
    EXPECT_EQ(splash.size(), DialogUnits(splash.font()).ToPixels(400, 135));

    auto* name = qobject_cast<QLabel*>(FindControl(&splash, 1231));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Stovix Pro 3.3 (Lite Edition)");
    EXPECT_TRUE(name->font().bold());
    EXPECT_FALSE(name->autoFillBackground());
    EXPECT_LT(name->x(), splash.width() / 10);  // lower left
    EXPECT_GT(name->y(), splash.height() * 8 / 10);

    // The pulse runs across the picture at 216/405 of its height: stretched, it is there in the
    // window too, far to the right.
    const QImage image = splash.grab().toImage();
    // In a window 270 pixels high the line lies at 270 * 216 / 405 = 144. The loop tries seven
    // rows around it, as stretching can move it slightly.
    const int y = splash.height() * 216 / 405;
    int green = 0;
    for (int dy = -3; dy <= 3; ++dy) {
        const QColor c = image.pixelColor(splash.width() * 7 / 10, y + dy);
        // Green less red is near 0 for grey and white, so only a clearly green pixel passes the
        // limit below.
        green = std::max(green, c.green() - c.red());
    }
    EXPECT_GT(green, 80);
    // And the board's dark blue reaches the corners.
    const QColor corner = image.pixelColor(splash.width() - 2, splash.height() - 2);
    EXPECT_LT(corner.lightness(), 60);
    splash.End();
}

TEST(SplashDlg, TheUserCannotCloseIt)
{
    CSplashDlg splash;
    splash.Start();
    EXPECT_FALSE(splash.close());
    QTest::keyClick(&splash, Qt::Key_Escape);
    QTest::keyClick(&splash, Qt::Key_Return);
    splash.reject();
    EXPECT_TRUE(splash.isVisible());

    splash.End();
    EXPECT_FALSE(splash.isVisible());
}

TEST(SplashDlg, EndsTwoSecondsAfterThePagesWhileTheLoopRuns)
{
    test::TempDir dir;
    EventLog log;
    CLogDlg logDlg{log, QString::fromStdString((dir / "SVX.Log").string())};
    CSplashDlg splash;
    splash.Start();

    QElapsedTimer clock;
    // Started before the pages are created, so that pagesCreated can be taken off the upper limit:
    // slow page creation does not count against the 4000 ms.
    clock.start();
    test::ProcessContext process;
    CStovixDlg main(process.Context(), &logDlg);  // creates its pages
    main.SetSplash(&splash);
    main.show();
    const qint64 pagesCreated = clock.elapsed();

    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(50);

    EXPECT_TRUE(splash.isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !splash.isVisible(); }, 5000));
    const qint64 ended = clock.elapsed();
    // The 10 ms allow for a timer that fires slightly early.
    EXPECT_GE(ended, CStovixDlg::kSplashDelayMs - 10);
    EXPECT_LT(ended - pagesCreated, 4000);
    // One tick every 50 ms gives about 40 in two seconds, so 10 leaves room for a slow machine but
    // not for a blocked loop.
    EXPECT_GE(ticks, 10) << "the event loop was held up";
}

}  // namespace
}  // namespace stovix
