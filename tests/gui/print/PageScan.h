#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <functional>
#include <vector>

namespace stovix::test {

// Reading printed pages back from their pixels.

inline bool IsInk(QRgb pixel)
{
    return (pixel & 0xffffff) != 0xffffff;
}

// The smallest rectangle holding every pixel of `area` that passes `wanted` (empty when none).
inline QRect InkBounds(const QImage& page, const QRect& area, const std::function<bool(QRgb)>& wanted = IsInk)
{
    QRect bounds;
    const QRect clipped = area & page.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if (wanted(line[x]))
                bounds |= QRect(x, y, 1, 1);
    }
    return bounds;
}

inline std::function<bool(QRgb)> ExactColour(QColor colour)
{
    const QRgb rgb = colour.rgb() & 0xffffff;
    return [rgb](QRgb pixel) { return (pixel & 0xffffff) == rgb; };
}

// The runs of pixel rows inside `area` that hold ink: one per printed line of text.
inline std::vector<QRect> InkBands(const QImage& page, const QRect& area)
{
    std::vector<QRect> bands;
    const QRect clipped = area & page.rect();
    bool inBand = false;
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        const QRect row = InkBounds(page, QRect(clipped.left(), y, clipped.width(), 1));
        if (row.isEmpty()) {
            inBand = false;
            continue;
        }
        if (inBand)
            bands.back() |= row;
        else
            bands.push_back(row);
        inBand = true;
    }
    return bands;
}

// A white page of the given size in pixels at `dpi`.
inline QImage BlankPage(int width, int height, int dpi)
{
    QImage page(width, height, QImage::Format_RGB32);
    const int dotsPerMeter = static_cast<int>(dpi / 0.0254 + 0.5);
    page.setDotsPerMeterX(dotsPerMeter);
    page.setDotsPerMeterY(dotsPerMeter);
    page.fill(Qt::white);
    return page;
}

}  // namespace stovix::test
