#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace stovix {

// A certificate is valid for one month: until the same local date and time one calendar month
// after it was issued (31 January to 28 or 29 February: a day the next month lacks becomes its
// last day).

// The file keeps only the low 32 bits of the issue time, read back sign-extended, so a
// certificate issued after January 2038 reads back as a time before 1970. The issue time is the
// value with those low bits that lies nearest to `now` (within 68 years of it).
std::int64_t UnwrapIssueTime(std::int64_t storedIssueTime, std::int64_t now);

// The end of the month of validity of a certificate issued at `issueTime`; nothing when the time
// cannot be converted to a local date.
std::optional<std::int64_t> CertificateValidUntil(std::int64_t issueTime);

// True when the month of validity has passed at `now`. Both times in seconds since 1970 UTC; the
// issue time as the file holds it (UnwrapIssueTime is applied here).
bool CertificateExpired(std::int64_t storedIssueTime, std::int64_t now);

// What the certificate window says about an expired certificate, naming the last valid day.
std::string ExpiredNoticeText(std::int64_t storedIssueTime, std::int64_t now);

}  // namespace stovix
