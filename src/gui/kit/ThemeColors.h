#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

namespace stovix::theme {

// The program's own colours (value fields, the options tree, log rows, warnings) were designed
// for a light window. On a light palette they are used as designed; on a dark one they are chosen
// against it: backgrounds keep their hue at the mirrored lightness (a pale field becomes a deep
// one) and texts keep their hue at a lightness that reads on the background they stand on.

// The least contrast a text of ours has on its background under a dark palette (WCAG 2 "AA").
inline constexpr double kMinContrast = 4.5;

// Relative luminance (WCAG 2), 0 for black to 1 for white.
double Luminance(const QColor& color);
// The contrast ratio of two colours, from 1 (equal) to 21 (black on white).
double Contrast(const QColor& a, const QColor& b);

// A palette whose text is lighter than its window.
bool IsDark(const QPalette& palette);

// A background designed for a light window, as it shows on `palette`.
QColor Background(const QColor& designed, const QPalette& palette);
// A text colour designed for a light window, as it shows on `background` within `palette`.
QColor Text(const QColor& designed, const QColor& background, const QPalette& palette);

// `color` at the lightness nearest its own that has at least `contrast` on `background` (as close
// as it gets when none has).
QColor ReadableOn(const QColor& color, const QColor& background, double contrast = kMinContrast);

// Gives a list or tree the background and text colours designed for it (an invalid `text`: the
// palette's own), chosen against the palette of the window it stands in.
void SetListColours(QWidget* view, const QColor& background, const QColor& text = {});

}  // namespace stovix::theme
