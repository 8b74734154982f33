#pragma once

#include "core/certificate/CertData.h"

#include <span>
#include <string>

namespace stovix {

// One field of a certificate as the certificate window, `stovix-cli cert show` and the printed
// report present it: the window's value label `id` and its caption, the report's own caption, and
// the field shown.
struct CertificateRow {
    int id = 0;
    const char* caption = "";
    const char* reportCaption = "";
    const std::string CCertData::*field = nullptr;
};

// The eight fields in the window's order, top to bottom, which the report keeps.
std::span<const CertificateRow> CertificateRows();

}  // namespace stovix
