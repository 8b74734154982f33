#pragma once

#include <QColor>
#include <QPoint>
#include <QRectF>
#include <QString>
#include <functional>

class QPainter;

namespace stovix {

// The size of a page and its resolution, in device pixels.
struct PageGeometry {
    int dpiX = 0;
    int dpiY = 0;
    int width = 0;
    int height = 0;
};

// A straight line on the page: its thickness in device pixels, colour and whether it is dotted.
struct PagePen {
    int width = 0;
    QColor colour;
    bool dotted = false;
};

// What the report printer draws on: it measures text in the font selected now and draws texts and
// lines where the printer has laid them out. The printer decides every position; a canvas only
// measures and paints, so a test can lay out pages with metrics of its own.
class PageCanvas {
public:
    virtual ~PageCanvas() = default;

    // Opens the document and its first page; false when the device cannot be painted on.
    virtual bool Begin() = 0;
    // Closes the page and the document.
    virtual void End() = 0;
    // Ends the page and starts a new, empty one.
    virtual void NewPage() = 0;
    virtual PageGeometry Geometry() const = 0;

    // The report's fixed-pitch font, and a font by face name and height in tenths of a point.
    virtual void SelectDefaultFont() = 0;
    virtual void SelectFont(const QString& faceName, int tenthsOfPoint) = 0;

    // Measures in the selected font: the advance of `text`, the character height (ascent plus
    // descent) and the internal leading (the part of that height above the em square).
    virtual int TextWidth(const QString& text) const = 0;
    virtual int TextHeight() const = 0;
    virtual int InternalLeading() const = 0;

    // Draws `text` in the selected font with the top of its character cell at `top`.
    virtual void DrawText(int x, int top, const QString& text) = 0;
    virtual void DrawLine(QPoint from, QPoint to, const PagePen& pen) = 0;
    // The colour texts are drawn in from now on.
    virtual void SetTextColor(const QColor& colour) = 0;
    // Lets `draw` paint a picture into `area`; what it changes in the painter is undone afterwards.
    // A canvas that only lays out pages draws nothing.
    virtual void DrawPicture(const QRectF& area, const std::function<void(QPainter&, const QRectF&)>& draw)
    {
        (void)area;
        (void)draw;
    }
};

}  // namespace stovix
