#pragma once

#include <QPixmap>

namespace stovix {

// The Certification tab's three icons, drawn at `size` pixels: 201 a certificate with its seal
// (beside the introduction), 187 a certificate being checked (Validate), 202 a certificate being
// signed (Issue). Any other id gives an empty pixmap.
QPixmap CertificateIcon(int resourceId, int size = 32);

}  // namespace stovix
