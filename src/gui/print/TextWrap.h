#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace stovix {

// Breaks `text` into lines no wider than `maxWidth` as `width` measures them: at blanks where it
// can, inside a word only where the word alone is wider than a line (never inside a character).
// Text that fits comes back unchanged as one line; blanks at the ends of broken lines are dropped.
QStringList WrapText(const QString& text, int maxWidth, const std::function<int(const QString&)>& width);

}  // namespace stovix
