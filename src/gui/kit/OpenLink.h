#pragma once

#include <QString>

class QWidget;

namespace stovix {

// Opens `url` (a web address, a "mailto:" address, a file) with the desktop's handler. When there
// is no handler, or it cannot open the link, a warning box beside `parent` says so and names the
// link, so the user can open it by hand; `parent` may be gone by then (the box then has none).
void OpenLinkOrSay(QWidget* parent, const QString& url);

// The texts of those boxes: no handler to start (`error` the operating system's error number), and
// a handler that ended with `status`.
QString NoLinkHandlerText(const QString& url, int error);
QString LinkNotOpenedText(const QString& url, int status);

}  // namespace stovix
