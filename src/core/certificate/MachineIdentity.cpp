/*
 * Gathers the four texts that a certificate is compared with: network address and volume serial
 * from a process-wide record filled once, operating-system name and total memory from the
 * processor record the caller passes. TakeMachineIdentity has to finish before
 * CurrentMachineIdentity is called, which otherwise reads an empty address and the serial "0".
 */
#include "core/certificate/MachineIdentity.h"

#include "core/certificate/CertData.h"
#include "core/cpu/ProcessorInfo.h"
#include "platform/SystemIdentity.h"

#include <mutex>

namespace stovix {
namespace {

struct TakenTexts {
    std::once_flag once;
    std::string networkAddress;
    std::string volumeSerial = "0";
};

TakenTexts& Taken()
{
    static TakenTexts taken;
    return taken;
}

}  // namespace

std::string VolumeSerialText(std::uint32_t serial)
{
    return std::to_string(static_cast<std::int32_t>(serial));
}

void TakeMachineIdentity()
{
    TakenTexts& taken = Taken();
    // A failed read also uses up the once_flag, so the fallback texts then stay until the process
    // ends.
    std::call_once(taken.once, [&taken] {
        std::uint32_t serial = 0;
        if (!identity::ReadVolumeSerial(serial))
            serial = 0;
        taken.volumeSerial = VolumeSerialText(serial);

        char address[13] = {};
        taken.networkAddress = identity::ReadNetworkAddress(address, sizeof address) ? address : "";
    });
}

MachineIdentity CurrentMachineIdentity(const ProcessorInfo& cpu)
{
    const TakenTexts& taken = Taken();
    return {taken.networkAddress, taken.volumeSerial, cpu.operatingSystem, cpu.totalMemory};
}

bool SameMachine(const CCertData& certificate, const MachineIdentity& running)
{
    return certificate.networkAddress == running.networkAddress && certificate.volumeSerial == running.volumeSerial &&
           certificate.operatingSystem == running.operatingSystem && certificate.totalMemory == running.totalMemory;
}

}  // namespace stovix
