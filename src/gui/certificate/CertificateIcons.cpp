/*
 * Draws three icons as vector shapes at the moment they are asked for, so one set of coordinates
 * serves any pixel size. CertificateIcon scales the painter to a 32 x 32 box, lays down the sheet,
 * then draws one emblem over its lower right part; the order matters, as later shapes cover
 * earlier ones.
 */
#include "gui/certificate/CertificateIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace stovix {
namespace {

// A sheet of paper with a few lines of text, in a 32 x 32 box.
void DrawSheet(QPainter& p)
{
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(QColor(255, 255, 248));
    p.drawRect(QRectF(4.5, 2.5, 20, 26));
    p.setPen(QPen(QColor(120, 120, 160), 1.4));
    // Line ends alternate to look like text: from x = 8 the four lines run to 21, 17, 19 and 17,
    // at y = 8, 12, 16 and 20.
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(8, 8 + 4 * i), QPointF(i == 0 ? 21 : 19 - 2 * (i % 2), 8 + 4 * i));
}

// A round seal with two ribbon tails, centred at (cx, cy).
void DrawSeal(QPainter& p, qreal cx, qreal cy)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(180, 20, 30));
    QPainterPath tails;
    tails.moveTo(cx - 4, cy);
    tails.lineTo(cx - 6, cy + 10);
    tails.lineTo(cx - 2, cy + 7);
    tails.lineTo(cx, cy + 10);
    tails.lineTo(cx + 2, cy + 7);
    tails.lineTo(cx + 6, cy + 10);
    tails.lineTo(cx + 4, cy);
    tails.closeSubpath();
    p.drawPath(tails);
    p.setPen(QPen(QColor(120, 10, 20), 1));
    p.setBrush(QColor(215, 40, 45));
    p.drawEllipse(QPointF(cx, cy), 6, 6);
    p.setPen(QPen(QColor(255, 210, 90), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(cx, cy), 3.5, 3.5);
}

void DrawCheck(QPainter& p)
{
    p.setPen(QPen(QColor(40, 120, 40), 1));
    p.setBrush(QColor(60, 170, 60));
    p.drawEllipse(QPointF(23, 22), 7.5, 7.5);
    p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF tick[] = {{19, 22}, {22, 25.5}, {27, 18.5}};
    p.drawPolyline(tick, 3);
}

void DrawPen(QPainter& p)
{
    // The pen is drawn upright around its own origin and turned by the painter: 45 degrees
    // clockwise takes the nib's tip from (0, 9) to about (15.6, 26.4) on the sheet. The restore
    // undoes the shift and turn.
    p.save();
    p.translate(22, 20);
    p.rotate(45);
    p.setPen(QPen(QColor(30, 40, 90), 1));
    p.setBrush(QColor(50, 80, 170));
    p.drawRect(QRectF(-2.5, -11, 5, 15));
    p.setBrush(QColor(230, 200, 140));
    QPainterPath nib;
    nib.moveTo(-2.5, 4);
    nib.lineTo(2.5, 4);
    nib.lineTo(0, 9);
    nib.closeSubpath();
    p.drawPath(nib);
    p.restore();
}

}  // namespace

QPixmap CertificateIcon(int resourceId, int size)
{
    // Checked before anything is drawn, as the sheet is common to the three icons and an unknown
    // id would otherwise give a bare sheet.
    if (resourceId != 201 && resourceId != 187 && resourceId != 202)
        return {};
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    DrawSheet(p);
    switch (resourceId) {
    case 201: DrawSeal(p, 22, 19); break;
    case 187: DrawCheck(p); break;
    case 202: DrawPen(p); break;
    }
    return pixmap;
}

}  // namespace stovix
