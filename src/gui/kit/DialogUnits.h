#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

class QWidget;

namespace stovix {

// Places controls from dialog-template coordinates. One horizontal dialog unit is a quarter of
// the dialog font's average character width, one vertical unit an eighth of its height, so a
// template keeps its proportions whatever font the system substitutes.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font = DialogFont());

    // The templates' font: "MS Sans Serif" 8 (the system picks its nearest match).
    static QFont DialogFont();

    int ToPixelsX(int units) const;
    int ToPixelsY(int units) const;
    QSize ToPixels(int width, int height) const;
    QRect ToPixels(int x, int y, int width, int height) const;

    // Moves and sizes `control` to the template rectangle.
    void Place(QWidget* control, int x, int y, int width, int height) const;

    int BaseY() const { return m_baseY; }

private:
    int m_baseX;
    int m_baseY;
};

// Controls that have an id carry it as their object name (decimal), so they can be found by id.
void SetControlId(QWidget* control, int id);
QWidget* FindControl(const QWidget* root, int id);

}  // namespace stovix
