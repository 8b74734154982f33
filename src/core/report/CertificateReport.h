#pragma once

#include "core/report/Report.h"

#include <cstdint>
#include <string>

namespace stovix {

class CCertData;

// The printed certificate: the program name as title; the eight fields of the certificate window
// in its order; when the certificate has expired, `expiredNotice` as a line of its own; two blank
// lines, a rule, and who generated the report and when (`printedAt`, local time). The comments are
// not printed.
Report CertificateReport(const CCertData& certificate, std::int64_t printedAt, const std::string& expiredNotice = {});

}  // namespace stovix
