#pragma once

namespace stovix {

// Registers the program's pictures (assets.qrc) and its user guide (docs/guide). A static
// library's resources are registered only when someone asks for them; call this before loading
// any ":/stovix/..." file.
void InitAssets();

}  // namespace stovix
