#pragma once

namespace stovix {

// Registers the program's pictures (assets.qrc). A static library's resources are registered
// only when someone asks for them; call this before loading any ":/stovix/..." file.
void InitAssets();

}  // namespace stovix
