/*
 * Fits colours designed for a light window to the palette in use. Background and Text return the
 * designed colour on a light palette; on a dark one Background mirrors its HSL lightness and Text
 * leaves the choice to ReadableOn, which shifts lightness until the contrast suffices.
 * SetListColours settles the background first, because the text colour is then measured against
 * it.
 */
#include "gui/kit/ThemeColors.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace stovix::theme {
namespace {

double Linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// The same hue and saturation at another lightness (a grey has no hue).
QColor WithLightness(const QColor& hsl, float lightness)
{
    // Qt reports hue -1 for a grey; 0 can replace it without a tint because the saturation is 0.
    return QColor::fromHslF(std::max(hsl.hslHueF(), 0.0f), hsl.hslSaturationF(), lightness, hsl.alphaF()).toRgb();
}

}  // namespace

double Luminance(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

double Contrast(const QColor& a, const QColor& b)
{
    const double first = Luminance(a);
    const double second = Luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

bool IsDark(const QPalette& palette)
{
    return Luminance(palette.color(QPalette::WindowText)) > Luminance(palette.color(QPalette::Window));
}

QColor Background(const QColor& designed, const QPalette& palette)
{
    if (!IsDark(palette))
        return designed;
    const QColor hsl = designed.toHsl();
    // A pale field at lightness 0.9 comes out at 0.1.
    return WithLightness(hsl, 1.0f - hsl.lightnessF());
}

QColor Text(const QColor& designed, const QColor& background, const QPalette& palette)
{
    return IsDark(palette) ? ReadableOn(designed, background) : designed;
}

QColor ReadableOn(const QColor& color, const QColor& background, double contrast)
{
    if (Contrast(color, background) >= contrast)
        return color;
    // Away from the background: lighter on a dark one, darker on a light one.
    const QColor hsl = color.toHsl();
    // At a luminance of about 0.18 black and white contrast equally with the background, roughly
    // 4.6 to 1, so the end walked towards can reach the default 4.5.
    const int step = Luminance(background) < 0.18 ? 1 : -1;
    QColor best = color;
    for (int percent = static_cast<int>(std::lround(hsl.lightnessF() * 100)); percent >= 0 && percent <= 100;
         percent += step) {
        best = WithLightness(hsl, static_cast<float>(percent) / 100.0f);
        if (Contrast(best, background) >= contrast)
            return best;
    }
    return best;
}

void SetListColours(QWidget* view, const QColor& background, const QColor& text)
{
    // The parent's palette is asked because the view's own may already hold the Text colour set by
    // an earlier call.
    const QPalette ambient = view->parentWidget() ? view->parentWidget()->palette() : view->palette();
    QPalette colours = view->palette();
    const QColor base = Background(background, ambient);
    const QColor ink = Text(text.isValid() ? text : ambient.color(QPalette::Text), base, ambient);
    // Set in all three groups, so the list keeps its colours when its window is inactive or
    // disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Base, base);
        colours.setColor(group, QPalette::Text, ink);
    }
    view->setPalette(colours);
}

}  // namespace stovix::theme
