/*
 * Decides whether a run has earned a certificate and puts a refusal into words. WhyNoCertificate
 * holds the rules, and MayIssueCertificate only reduces its answer to yes or no. The decision and
 * the text both measure the run with ElapsedSeconds, so they treat an invalid span alike.
 */
#include "core/certificate/Eligibility.h"

#include "core/diagnostic/FormatSpan.h"
#include "core/diagnostic/RunState.h"

#include <cmath>

namespace stovix {

std::int64_t ElapsedSeconds(const OleDateTime& elapsed)
{
    if (!elapsed.IsValid())
        return -1;
    // The value counts days: 0.25 gives 21600 seconds, exactly the required six hours. Truncation
    // would turn 21599.9999 into 21599 and refuse the run.
    return std::llround(elapsed.Value() * 86400.0);
}

CertificateRefusal WhyNoCertificate(const RunState& run, bool smartMode)
{
    for (const auto& error : run.ModuleError) {
        if (error.load())
            return CertificateRefusal::ModuleFailed;
    }
    for (const auto& exception : run.ModuleException) {
        if (exception.load())
            return CertificateRefusal::ModuleFailed;
    }
    if (!smartMode)
        return CertificateRefusal::NotSmartMode;
    // An invalid span yields -1 and so also ends as TooShort.
    if (ElapsedSeconds(run.Elapsed) < kCertifiedRunSeconds)
        return CertificateRefusal::TooShort;
    return CertificateRefusal::None;
}

bool MayIssueCertificate(const RunState& run, bool smartMode)
{
    return WhyNoCertificate(run, smartMode) == CertificateRefusal::None;
}

std::string CertificateRefusalText(CertificateRefusal refusal, const RunState& run)
{
    switch (refusal) {
    case CertificateRefusal::None:
        return {};
    case CertificateRefusal::ModuleFailed:
        return "a module reported an error since the program started; a certificate needs a run without any";
    case CertificateRefusal::NotSmartMode:
        return "the run was not in smart mode; a certificate needs smart mode";
    case CertificateRefusal::TooShort:
        // Caught first, so that FormatSpan is not given an invalid span.
        if (ElapsedSeconds(run.Elapsed) < 0)
            return "no run has lasted at least 6 hours; a certificate needs one";
        return "the run lasted " + FormatSpan(run.Elapsed) + "; a certificate needs at least 6 hours";
    }
    // Reached only by a value outside the enumerators, since every case returns.
    return {};
}

}  // namespace stovix
