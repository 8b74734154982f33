#pragma once

#include "gui/print/PageCanvas.h"

#include <QFont>
#include <QPainter>

class QPaintDevice;

namespace stovix {

// The fonts a print job draws with. By default the system's fixed-pitch font and the faces the
// report names. A family of one's own replaces both (a test draws with a font it ships, so its
// pages are the same whatever fonts the machine has), and smoothing of glyph edges can be off.
struct PrintFonts {
    QString family;  // empty: the system's fonts
    bool antialias = true;
};

// A canvas on a paint device (a printer, a PDF writer, an image) through a QPainter.
class PainterCanvas final : public PageCanvas {
public:
    explicit PainterCanvas(QPaintDevice& device, PrintFonts fonts = {});

    bool Begin() override;
    void End() override;
    void NewPage() override;
    PageGeometry Geometry() const override;

    void SelectDefaultFont() override;
    void SelectFont(const QString& faceName, int tenthsOfPoint) override;

    int TextWidth(const QString& text) const override;
    int TextHeight() const override;
    int InternalLeading() const override;

    void DrawText(int x, int top, const QString& text) override;
    void DrawLine(QPoint from, QPoint to, const PagePen& pen) override;
    void SetTextColor(const QColor& colour) override;
    void DrawPicture(const QRectF& area, const std::function<void(QPainter&, const QRectF&)>& draw) override;

private:
    void Select(QFont font);

    QPaintDevice& m_device;
    QPainter m_painter;
    PrintFonts m_fonts;
    QColor m_textColour = Qt::black;
};

}  // namespace stovix
