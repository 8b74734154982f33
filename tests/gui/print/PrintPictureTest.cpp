#include "gui/print/PageScan.h"
#include "gui/print/Printer.h"

#include <gtest/gtest.h>
#include <vector>

namespace stovix {
namespace {

// Pictures on a 300-dpi page of 2550 x 3300 pixels: margins of 150, 2250 pixels across.
TEST(PrintPicture, APictureSpansThePrintableWidthUnderTheCurrentLineOrStartsANewPage)
{
    struct Case {
        const char* name;
        int lineY;  // the current line before the picture
        double heightPerWidth;
        int pages;  // after the picture
        bool atPageTop;
        int width;  // 0: shrunk to the room left
    } cases[] = {
        {"fits under the current line", 600, 0.5, 1, false, 2250},
        {"shrinks to the room left above two lines", 2000, 0.5, 1, false, 0},
        {"less than half fits: on the next page", 2700, 0.5, 2, true, 2250},
        {"taller than a page: printed anyway from the top", 150, 2.0, 1, false, 2250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage page = test::BlankPage(2550, 3300, 300);
        CPrinter printer(page);
        printer.StartPrinting();
        printer.m_curY = c.lineY;
        std::vector<QRectF> drawnAt;
        printer.PrintPicture(c.heightPerWidth, [&](QPainter& painter, const QRectF& area) {
            drawnAt.push_back(area);
            painter.fillRect(area, Qt::blue);
            painter.setPen(Qt::red);
            painter.scale(3, 3);
        });
        ASSERT_EQ(drawnAt.size(), 1u);
        const QRectF area = drawnAt.front();
        EXPECT_EQ(printer.PageCount(), c.pages);
        EXPECT_EQ(area.left(), 150);
        const int width = c.width > 0 ? c.width : 2 * (3300 - 150 - c.lineY - 2 * printer.m_lineHeight);
        EXPECT_EQ(area.width(), width);
        EXPECT_NEAR(area.height(), width * c.heightPerWidth, 1);
        EXPECT_EQ(area.top(), c.atPageTop ? printer.TopMargin() : c.lineY);
        EXPECT_EQ(printer.m_curY, static_cast<int>(area.bottom()) + printer.m_lineHeight / 2);
        // Painted where it was given room; what the drawing changed in the painter is undone.
        EXPECT_EQ(test::InkBounds(page, page.rect(), test::ExactColour(Qt::blue)), area.toRect() & page.rect());
        printer.EndPrinting();
    }
}

// What a drawing changes in the painter is undone: a rule printed after it spans the printable width.
TEST(PrintPicture, WhatTheDrawingChangedIsUndoneForWhatFollows)
{
    QImage page = test::BlankPage(2550, 3300, 300);
    CPrinter printer(page);
    printer.StartPrinting();
    printer.m_curY = 600;
    printer.PrintPicture(0.25, [](QPainter& painter, const QRectF&) {
        painter.setPen(Qt::red);
        painter.scale(3, 3);
    });
    const int ruleAt = printer.m_curY;
    printer.PrintRule();
    printer.EndPrinting();
    const QRect ink = test::InkBounds(page, QRect(0, ruleAt - 4, page.width(), printer.m_lineHeight));
    EXPECT_EQ(ink.left(), 150);
    EXPECT_NEAR(ink.right(), 2550 - 150, 1);
}

}  // namespace
}  // namespace stovix
