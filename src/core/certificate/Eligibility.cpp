#include "core/certificate/Eligibility.h"

#include "core/diagnostic/RunState.h"

#include <cmath>

namespace stovix {

std::int64_t ElapsedSeconds(const OleDateTime& elapsed)
{
    if (!elapsed.IsValid())
        return -1;
    return std::llround(elapsed.Value() * 86400.0);
}

bool MayIssueCertificate(const RunState& run, bool smartMode)
{
    if (ElapsedSeconds(run.Elapsed) < kCertifiedRunSeconds || !smartMode)
        return false;
    for (const auto& error : run.ModuleError) {
        if (error.load())
            return false;
    }
    for (const auto& exception : run.ModuleException) {
        if (exception.load())
            return false;
    }
    return true;
}

}  // namespace stovix
