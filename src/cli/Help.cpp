#include "cli/Commands.h"

namespace stovix::cli {

const char* const kProgramHelp =
    "Usage: stovix-cli COMMAND [OPTIONS]\n"
    "\n"
    "Stovix from a terminal: stress diagnostics, benchmarks, processor identification and\n"
    "certificates, without a display. Uses the same settings and log file as the window.\n"
    "\n"
    "Commands:\n"
    "  cpuid [--json] [--dump FILE]     what the CPUID tab and the Feature flags dialog show\n"
    "  identity [--json]                the four texts that bind a certificate to this computer\n"
    "\n"
    "Run 'stovix-cli COMMAND --help' for a command's options.\n"
    "Exit status: 0 done, 1 the work failed, 2 bad usage.\n";

const char* const kCpuidHelp =
    "Usage: stovix-cli cpuid [--json] [--dump FILE]\n"
    "\n"
    "Identifies the first available processor: counts, signature, name, vendor, type, code,\n"
    "clock, serial number, caches, the 26 feature flags and the code-execution verdicts.\n"
    "\n"
    "  --json       print one JSON object instead of text\n"
    "  --dump FILE  decode a raw dump printed by 'cpuid -r' (its first processor) instead of\n"
    "               this machine's processor; the clock is then absent\n";

const char* const kIdentityHelp =
    "Usage: stovix-cli identity [--json]\n"
    "\n"
    "Prints the network address, volume serial, operating-system name and total memory that a\n"
    "certificate must match to validate on this computer.\n";

}  // namespace stovix::cli
