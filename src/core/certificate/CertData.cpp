/*
 * Gathers what a certificate records and moves it to and from an archive. CurrentCertSystemFacts
 * collects the facts about program and machine, FillFromSystem copies them in with the time of
 * issue, and Serialize stores or loads the fields as the archive's mode says. The archive holds no
 * field names, so Store and Load must keep the same order.
 */
#include "core/certificate/CertData.h"

#include "core/certificate/Archive.h"
#include "core/cpu/ProcessorInfo.h"
#include "platform/SystemIdentity.h"

namespace stovix {

CertSystemFacts CurrentCertSystemFacts(std::string programName, std::int32_t versionCode, const ProcessorInfo& cpu)
{
    CertSystemFacts facts;
    facts.programName = std::move(programName);
    facts.versionCode = versionCode;
    facts.machine = CurrentMachineIdentity(cpu);
    facts.processorName = cpu.processorName;
    facts.ownerName = identity::ReadOwnerName();
    return facts;
}

std::string IssueDateText(std::int64_t issueTime)
{
    const auto t = static_cast<std::time_t>(issueTime);
    std::tm local{};
    // Null means that the time cannot be expressed as a calendar date; the text then stays empty.
    if (localtime_r(&t, &local) == nullptr)
        return {};
    char buffer[128];
    // The closing space is part of the text, as in "January 01, 2000 at 01:05:09 PM ". The time is
    // local, and the month name follows the current locale.
    const std::size_t n = std::strftime(buffer, sizeof buffer, "%B %d, %Y at %I:%M:%S %p ", &local);
    return std::string(buffer, n);
}

// Leaves the certifier's name and email and the comments as they were. issueTime is set first
// because the date text is made from it.
void CCertData::FillFromSystem(const CertSystemFacts& facts, std::time_t now)
{
    issueTime = static_cast<std::int64_t>(now);
    programName = facts.programName;
    formatValue = facts.versionCode;
    networkAddress = facts.machine.networkAddress;
    volumeSerial = facts.machine.volumeSerial;
    processorName = facts.processorName;
    issueDateText = IssueDateText(issueTime);
    operatingSystem = facts.machine.operatingSystem;
    totalMemory = facts.machine.totalMemory;
    ownerName = facts.ownerName;
}

void CCertData::Serialize(CArchive& archive)
{
    if (archive.IsStoring())
        Store(archive);
    else
        Load(archive);
}

void CCertData::Store(CArchive& archive) const
{
    archive.WriteInt32(formatValue);
    archive.WriteText(programName);
    archive.WriteText(processorName);
    archive.WriteText(volumeSerial);
    archive.WriteText(networkAddress);
    archive.WriteText(totalMemory);
    archive.WriteText(operatingSystem);
    archive.WriteText(issueDateText);
    archive.WriteUInt32(static_cast<std::uint32_t>(issueTime));
    archive.WriteText(ownerName);
    archive.WriteText(certifierName);
    archive.WriteText(certifierEmail);
    archive.WriteText(comments);
}

void CCertData::Load(CArchive& archive)
{
    // Everything is read into a fresh object, so an ArchiveError partway leaves this certificate
    // unchanged.
    CCertData read;
    read.formatValue = archive.ReadInt32();
    read.programName = archive.ReadText();
    read.processorName = archive.ReadText();
    read.volumeSerial = archive.ReadText();
    read.networkAddress = archive.ReadText();
    read.totalMemory = archive.ReadText();
    read.operatingSystem = archive.ReadText();
    read.issueDateText = archive.ReadText();
    read.issueTime = archive.ReadInt32();
    read.ownerName = archive.ReadText();
    read.certifierName = archive.ReadText();
    read.certifierEmail = archive.ReadText();
    read.comments = archive.ReadText();
    *this = std::move(read);
}

MachineIdentity CCertData::Machine() const
{
    // Filled by position, so the order here must match that of MachineIdentity.
    return {networkAddress, volumeSerial, operatingSystem, totalMemory};
}

}  // namespace stovix
