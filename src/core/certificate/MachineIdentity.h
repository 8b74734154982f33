#pragma once

#include <cstdint>
#include <string>

namespace stovix {

class CCertData;
struct ProcessorInfo;

// The four texts that tie a certificate to a computer.
struct MachineIdentity {
    std::string networkAddress;   // 12 hex digits of the first physical network interface, or empty
    std::string volumeSerial;     // the root file system's serial as signed decimal, "0" when unknown
    std::string operatingSystem;  // ProcessorInfo's operating-system name
    std::string totalMemory;      // ProcessorInfo's total memory text

    bool operator==(const MachineIdentity&) const = default;
};

// The serial written as a signed 32-bit decimal: 2147483649 gives "-2147483647".
std::string VolumeSerialText(std::uint32_t serial);

// The start-up step: takes the network address and volume serial texts of this computer, once.
// Later calls keep the first texts.
void TakeMachineIdentity();

// The running computer's identity: the two texts taken at start-up, and the operating-system
// name and total memory of `cpu` (the processor record the start-up filled in).
MachineIdentity CurrentMachineIdentity(const ProcessorInfo& cpu);

// True when the certificate's four texts equal the running computer's, compared exactly
// (byte for byte) in the order network address, volume serial, operating system, total memory.
bool SameMachine(const CCertData& certificate, const MachineIdentity& running);

}  // namespace stovix
