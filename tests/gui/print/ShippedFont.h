#pragma once

#include "gui/print/PainterCanvas.h"

#include <QFontDatabase>

namespace stovix::test {

// The printing tests draw with a font of their own (tests/data/fonts) and without smoothed glyph
// edges, so their pages are the same whatever fonts the machine has.
inline PrintFonts ShippedPrintFonts()
{
    static const QString family = [] {
        const int id =
            QFontDatabase::addApplicationFont(QStringLiteral(STOVIX_TEST_DATA_DIR "/fonts/DejaVuSansMono.ttf"));
        return QFontDatabase::applicationFontFamilies(id).value(0);
    }();
    return {family, false};
}

}  // namespace stovix::test
