/*
 * Turns dialog-template units into pixels with two base sizes measured once from a font, and finds
 * widgets by a numeric id. The constructor sets both bases, and the conversions and Place all work
 * from them.
 */
#include "gui/kit/DialogUnits.h"

#include <QFontMetrics>
#include <QWidget>

namespace stovix {

DialogUnits::DialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    // Average width of the 52 letters, rounded, as the dialog manager computes it.
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Dividing by 26 gives twice the average width; adding 1 and halving rounds it: 338 / 26 = 13,
    // then 14 / 2 = 7.
    m_baseX = (letters / 26 + 1) / 2;
    m_baseY = metrics.height();
}

QFont DialogUnits::DialogFont()
{
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

int DialogUnits::ToPixelsX(int units) const
{
    // Multiplied first, so only the end result is cut: 50 units at a base of 7 give 350 / 4 = 87.
    return units * m_baseX / 4;
}

int DialogUnits::ToPixelsY(int units) const
{
    return units * m_baseY / 8;
}

QSize DialogUnits::ToPixels(int width, int height) const
{
    return {ToPixelsX(width), ToPixelsY(height)};
}

QRect DialogUnits::ToPixels(int x, int y, int width, int height) const
{
    return {ToPixelsX(x), ToPixelsY(y), ToPixelsX(width), ToPixelsY(height)};
}

void DialogUnits::Place(QWidget* control, int x, int y, int width, int height) const
{
    control->setGeometry(ToPixels(x, y, width, height));
}

void SetControlId(QWidget* control, int id)
{
    control->setObjectName(QString::number(id));
}

QWidget* FindControl(const QWidget* root, int id)
{
    // Searches the descendants at any depth, not the root itself; null when none matches.
    return root->findChild<QWidget*>(QString::number(id));
}

}  // namespace stovix
