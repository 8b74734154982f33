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
    "  bench [--precision N] [--sets LIST] [--repeat N] [--json]\n"
    "                                   the figures of the Benchmark tab\n"
    "  cert show FILE [--json]          a certificate's fields, for which computer, and its age\n"
    "  diagnose [--hours H | --minutes M] [--mode smart|burn-in|custom] [--json]\n"
    "           [--metrics-file PATH] [--certify FILE ...] [--csv FILE] [--chart FILE]\n"
    "                                   a diagnostic run and its results\n"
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

const char* const kBenchHelp =
    "Usage: stovix-cli bench [--precision 1|2|3] [--sets LIST] [--repeat N] [--json]\n"
    "\n"
    "Runs the benchmarks of the Benchmark tab at real-time priority (where the system allows it)\n"
    "and prints their figures in the tab's order; kernels that did not run show '-'. The thread\n"
    "stays on one processor, the last one it may use; each kernel's loop runs once to warm up,\n"
    "then N times, and its figure is the best of them. Progress, the processor and a note when\n"
    "the machine is busy go to standard error. Ctrl-C stops after the kernel under way and prints\n"
    "the figures so far; a second Ctrl-C ends the program at once.\n"
    "\n"
    "  --precision N  1, 2 or 3 (low, medium, high accuracy) instead of the stored setting\n"
    "  --sets LIST    comma-separated sets to run instead of the stored choice:\n"
    "                 int, fp, mmx, sse, 3dnow, mem; sets this processor cannot run are skipped\n"
    "  --repeat N     timed repeats per kernel, 1 to 100 (default 5)\n"
    "  --json         print {\"figures\":{\"int_add\":N,...}}, null for a kernel that did not run,\n"
    "                 with \"spread\" (highest / lowest repeat) and \"repeats\" per kernel and\n"
    "                 \"processor\", the one the benchmark ran on\n";

const char* const kCertHelp =
    "Usage: stovix-cli cert show FILE [--json]\n"
    "\n"
    "Decrypts the certificate FILE and prints its fields, whether it was issued for this computer\n"
    "and whether it is older than one month. A file that cannot be read or is not a whole\n"
    "certificate is refused with exit status 1.\n"
    "\n"
    "  --json  print one JSON object instead of text\n";

const char* const kDiagnoseHelp =
    "Usage: stovix-cli diagnose [--hours H | --minutes M] [--mode smart|burn-in|custom] [--json]\n"
    "                           [--csv FILE] [--chart FILE]\n"
    "\n"
    "Runs the diagnostic modules the mode enables until the testing time is over, with a progress\n"
    "line on standard error (elapsed time, passes per module, performance, effective clock), then\n"
    "prints the results of the results dialog. Ctrl-C or SIGTERM stops the run cleanly and still\n"
    "prints the results; a second one ends the program at once.\n"
    "\n"
    "  --hours H     testing time in hours (a decimal number; 0 ends at the first tick)\n"
    "  --minutes M   testing time in minutes\n"
    "                without either: the testing time chosen in the window's options\n"
    "  --mode MODE   smart, burn-in (the presets for this processor) or custom (the modules\n"
    "                enabled in the options); without it: the mode chosen in the options\n"
    "  --json        print the results as one JSON object\n"
    "  --metrics-file PATH\n"
    "                rewrite PATH at every tick with the run's state in the Prometheus text\n"
    "                format (for node_exporter's textfile collector); replaced whole each time\n"
    "  --certify FILE\n"
    "                after the run, write a certificate to FILE when the Certification tab\n"
    "                would issue one (smart mode, at least 6 hours, no module error)\n"
    "  --owner TEXT  the certificate's \"Registered to\" (default: this user's full name)\n"
    "  --certifier-name TEXT, --certifier-email TEXT, --comments TEXT\n"
    "                the certifier's texts, as typed in the issue dialog\n"
    "  --csv FILE    write every tick's figures to FILE as the run goes: time (ISO 8601), seconds\n"
    "                since the start, performance %, effective clock MHz, highest temperature\n"
    "                \u00b0C and events (module error, throttling, stop)\n"
    "  --chart FILE  write the chart of the whole run to FILE as SVG when the run is over\n"
    "\n"
    "Exit status: 0 every enabled module passed, 1 a module reported an error or a file could\n"
    "not be written, 2 bad usage, 4 the run passed but --certify was refused (the reason is\n"
    "printed).\n";

}  // namespace stovix::cli
