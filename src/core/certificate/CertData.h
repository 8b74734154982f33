#pragma once

#include "core/certificate/MachineIdentity.h"

#include <cstdint>
#include <ctime>
#include <string>

namespace stovix {

class CArchive;
struct ProcessorInfo;

// What the system supplies to a new certificate besides the time.
struct CertSystemFacts {
    std::string programName;       // the settings record's ProgramName
    std::int32_t versionCode = 0;  // the settings record's VersionCode (-322)
    MachineIdentity machine;       // the running computer's four texts
    std::string processorName;     // ProcessorInfo's processor name
    std::string ownerName;         // the computer's owner; empty when unknown
};

// The settings' ProgramName and VersionCode with the rest from the running system: the machine
// identity taken at start-up, the processor record `cpu` and the user's full name.
CertSystemFacts CurrentCertSystemFacts(std::string programName, std::int32_t versionCode, const ProcessorInfo& cpu);

// The issue time as local time, "%B %d, %Y at %I:%M:%S %p " (with the trailing blank); empty
// when the conversion or the formatting fails.
std::string IssueDateText(std::int64_t issueTime);

// A certificate: which program tested which computer, who certified it, when and with what
// comment. The file holds it serialized (Serialize) and encrypted (CertificateFile).
class CCertData {
public:
    // Fields in declaration order.
    std::string ownerName;
    std::string issueDateText;
    std::string processorName;
    std::string certifierEmail;
    std::string certifierName;
    std::string networkAddress;
    std::string volumeSerial;
    std::string programName;
    std::string comments;
    std::string operatingSystem;
    std::string totalMemory;
    std::int32_t formatValue = 0;
    std::int64_t issueTime = 0;  // seconds since 1970-01-01 00:00 UTC

    // Sets every field but the certifier's name, e-mail and comments, which the issuer adds.
    void FillFromSystem(const CertSystemFacts& facts, std::time_t now);

    // Writes or reads the record, as the archive's mode says. A failed read (ArchiveError)
    // leaves the record unchanged. The issue time is stored as its low 32 bits and read back
    // sign-extended. The format value is not checked.
    void Serialize(CArchive& archive);
    void Store(CArchive& archive) const;
    void Load(CArchive& archive);

    // The texts of the machine identity the certificate was issued for.
    MachineIdentity Machine() const;

    bool operator==(const CCertData&) const = default;
};

}  // namespace stovix
