/*
 * Prints the four values that tie a certificate to this computer, as text or as one JSON object.
 * The system facts go into the shared processor record first, then the machine identity is taken,
 * and the printed identity is built from both.
 */
#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/Json.h"
#include "core/certificate/MachineIdentity.h"
#include "core/cpu/ProcessorInfo.h"
#include "core/cpu/SysInfo.h"

#include <cstdio>

namespace stovix::cli {

// Arguments are checked before anything is gathered, so a stray word ends in a UsageError with
// nothing printed.
int RunIdentity(const std::vector<std::string>& words)
{
    const Args args(words, {"json"}, {});
    if (!args.Positional().empty())
        throw UsageError{"unexpected argument '" + args.Positional().front() + "'"};

    // CurrentMachineIdentity below is handed this shared record, so both fields have to be filled
    // before that call.
    const SysInfo system;
    TheProcessorInfo().operatingSystem = system.OperatingSystem();
    TheProcessorInfo().totalMemory = system.TotalMemory();
    TakeMachineIdentity();
    const MachineIdentity identity = CurrentMachineIdentity(TheProcessorInfo());

    // JSON keeps an empty network address as an empty string; the "(none)" of the text form is for
    // human readers and never appears here as a substitute.
    if (args.Has("json")) {
        JsonWriter json;
        json.BeginObject()
            .Key("network_address")
            .String(identity.networkAddress)
            .Key("volume_serial")
            .String(identity.volumeSerial)
            .Key("os_name")
            .String(identity.operatingSystem)
            .Key("total_memory")
            .String(identity.totalMemory)
            .EndObject();
        std::printf("%s\n", json.Text().c_str());
    } else {
        std::printf("Network address:  %s\n",
                    identity.networkAddress.empty() ? "(none)" : identity.networkAddress.c_str());
        std::printf("Volume serial:    %s\n", identity.volumeSerial.c_str());
        std::printf("Operating system: %s\n", identity.operatingSystem.c_str());
        std::printf("Total memory:     %s\n", identity.totalMemory.c_str());
    }
    return 0;
}

}  // namespace stovix::cli
