#pragma once

#include <QIcon>

namespace stovix {

// The program's icon: a processor chip with a pulse line.
QIcon ProgramIcon();

}  // namespace stovix
