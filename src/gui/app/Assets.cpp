#include "gui/app/Assets.h"

#include <QtGlobal>
#include <mutex>

// Q_INIT_RESOURCE must be used outside any namespace.
static void RegisterAssets()
{
    Q_INIT_RESOURCE(assets);
    Q_INIT_RESOURCE(guide);
}

namespace stovix {

void InitAssets()
{
    static std::once_flag once;
    std::call_once(once, RegisterAssets);
}

}  // namespace stovix
