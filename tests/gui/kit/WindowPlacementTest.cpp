#include "gui/kit/ResizableDialog.h"
#include "gui/kit/WindowPlacement.h"

#include <gtest/gtest.h>

namespace stovix {
namespace {

TEST(WindowPlacement, ReadsSixNumbersOrNothing)
{
    struct Case {
        const char* text;
        std::optional<WindowPlacement> expected;
    };
    const WindowPlacement sample{10, 20, 610, 420, 1, 0};
    const Case cases[] = {
        {"10,20,610,420,1,0", sample},
        {" 10, 20,\t610,420,1,0", sample},       // blanks before a number are skipped
        {"10,20,610,420,1,0 and more", sample},  // what follows the sixth number is ignored
        {"+10,20,610,420,1,0", sample},
        {"-5,-6,100,200,3,2", WindowPlacement{-5, -6, 100, 200, 3, 2}},
        {"", std::nullopt},
        {"10,20,610,420,1", std::nullopt},
        {"10,20,610,420,1,", std::nullopt},
        {"10 ,20,610,420,1,0", std::nullopt},  // the comma must follow the digits
        {"10;20;610;420;1;0", std::nullopt},
        {"a,20,610,420,1,0", std::nullopt},
        {"+-10,20,610,420,1,0", std::nullopt},
        {"99999999999,20,610,420,1,0", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WindowPlacement::Parse(c.text), c.expected);
    }
}

TEST(WindowPlacement, WritesWhatItReads)
{
    const WindowPlacement placement{-8, 0, 1200, 100, 3, 2};
    EXPECT_EQ(placement.Format(), "-8,0,1200,100,3,2");
    EXPECT_EQ(WindowPlacement::Parse(placement.Format()), placement);
}

// Placements are kept in screen pixels. At any scale a rectangle of the program's own pixels comes
// back from them exactly, so saving and restoring never moves or shrinks a window; and what a
// save writes, the next save writes again.
TEST(WindowPlacement, ScreenPixelsComeBackExactlyAtAnyScale)
{
    const QPoint origins[] = {{0, 0}, {1920, 0}, {-1280, 200}};
    for (const qreal scale : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0}) {
        for (const QPoint origin : origins) {
            for (int x = -7; x < 400; x += 37) {
                for (int size = 1; size < 700; size += 53) {
                    const QRect logical(origin + QPoint(x, x / 3), QSize(size, size + 1));
                    const QRect pixels = CResizableDialog::ToScreenPixels(logical, scale, origin);
                    ASSERT_EQ(CResizableDialog::FromScreenPixels(pixels, scale, origin), logical)
                        << scale << " " << x << " " << size;
                }
            }
        }
    }
    // At 1.5 the screen pixels are one and a half times the program's.
    EXPECT_EQ(CResizableDialog::ToScreenPixels(QRect(100, 200, 300, 201), 1.5, {}), QRect(150, 300, 450, 302));
}

TEST(WindowPlacement, ARectangleIsBroughtOntoTheAvailableArea)
{
    const QRect available(0, 30, 1280, 994);  // a panel above
    struct Case {
        const char* name;
        QRect client;
        QRect expected;
    };
    const Case cases[] = {
        {"on the screen", {100, 100, 400, 300}, {100, 100, 400, 300}},
        {"below the bottom", {100, 900, 400, 300}, {100, 724, 400, 300}},
        {"right of the screen", {1200, 100, 400, 300}, {880, 100, 400, 300}},
        {"under the panel", {100, 0, 400, 300}, {100, 50, 400, 300}},
        {"above and left", {-500, -500, 400, 300}, {0, 50, 400, 300}},
        {"larger than the screen", {-10, 10, 3000, 2000}, {0, 50, 1280, 974}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CResizableDialog::OntoScreen(c.client, available, 20), c.expected) << c.name;
}

}  // namespace
}  // namespace stovix
