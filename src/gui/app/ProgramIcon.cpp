/*
 * Builds the icon once from two embedded sizes and returns copies of it from then on.
 */
#include "gui/app/ProgramIcon.h"

#include "gui/app/Assets.h"

namespace stovix {

QIcon ProgramIcon()
{
    static const QIcon icon = [] {
        // The pictures can be found only after registration.
        InitAssets();
        QIcon i;
        i.addFile(QStringLiteral(":/stovix/stovix-48.png"), QSize(48, 48));
        i.addFile(QStringLiteral(":/stovix/stovix-256.png"), QSize(256, 256));
        return i;
    }();
    return icon;
}

}  // namespace stovix
