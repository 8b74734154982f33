/*
 * Holds the usage texts of the program and its commands as constant strings. Nothing ties them to
 * the argument checks, so a change to an option, an output order or an exit status has to be
 * repeated here by hand. The compiler joins the adjacent literals into one string, and each source
 * line carries its own newline, so whoever prints a text needs to add none at the end.
 */
#include "cli/Commands.h"

namespace stovix::cli {

// Descriptions start at column 35, counted from 0. A synopsis too long for that, such as the one
// of bench, has its description on the following line, indented to the same column. The exit
// statuses are a summary for scripts; bench and diagnose repeat theirs in more detail below, so
// the lists have to be kept in agreement.
const char* const kProgramHelp =
    "Usage: stovix-cli COMMAND [OPTIONS]\n"
    "\n"
    "Stovix from a terminal: stress diagnostics, benchmarks, processor identification and\n"
    "certificates, without a display. Uses the same settings and log file as the window.\n"
    "\n"
    "Commands:\n"
    "  cpuid [--json] [--dump FILE]     what the CPUID tab and the Feature flags dialog show\n"
    "  identity [--json]                the four texts that bind a certificate to this computer\n"
    "  bench [--precision N] [--sets LIST] [--json]\n"
    "                                   the figures of the Benchmark tab\n"
    "  cert show FILE [--json]          a certificate's fields, for which computer, and its age\n"
    "  diagnose [--hours H | --minutes M] [--mode smart|burn-in|custom] [--json]\n"
    "                                   a diagnostic run and its results\n"
    "\n"
    "  --version                        the program's name and version\n"
    "\n"
    "Run 'stovix-cli COMMAND --help' for a command's options.\n"
    "\n"
    "Exit status:\n"
    "  0  done; a diagnose or bench run reached its planned end (and every module passed)\n"
    "  1  the work failed: a module reported an error, a file could not be read, or the\n"
    "     results could not be written\n"
    "  2  bad usage\n"
    "  3  a run was stopped early (SIGINT, SIGTERM, SIGHUP) without an error, or a module\n"
    "     finished no whole pass in it\n";

// Option descriptions line up two blanks after the longest option, here "--dump FILE"; a longer
// option would move the whole column.
const char* const kCpuidHelp =
    "Usage: stovix-cli cpuid [--json] [--dump FILE]\n"
    "\n"
    "Identifies the first available processor: counts, signature, name, vendor, type, code,\n"
    "clock, serial number, caches, the 26 feature flags and the code-execution verdicts.\n"
    "\n"
    "  --json       print one JSON object instead of text\n"
    "  --dump FILE  decode a raw dump printed by 'cpuid -r' (its first processor) instead of\n"
    "               this machine's processor; the clock is then absent\n";

// Names the four texts in the order in which RunIdentity prints them, as text and as JSON keys.
const char* const kIdentityHelp =
    "Usage: stovix-cli identity [--json]\n"
    "\n"
    "Prints the network address, volume serial, operating-system name and total memory that a\n"
    "certificate must match to validate on this computer.\n";

// The quotes of the JSON sample are escaped for C++ and reach the user as plain quotes. The sample
// is an outline of the shape, with N and BOOL standing for values and dots for the further keys,
// so it is not itself valid JSON.
const char* const kBenchHelp =
    "Usage: stovix-cli bench [--precision 1|2|3] [--sets LIST] [--json]\n"
    "\n"
    "Runs the benchmarks of the Benchmark tab at real-time priority (where the system allows it)\n"
    "and prints their figures in the tab's order; kernels that did not run show '-'. Progress goes\n"
    "to standard error. Ctrl-C stops after the kernel under way and prints the figures so far; a\n"
    "second Ctrl-C ends the program at once. SIGTERM and SIGHUP (a closed terminal) stop it the\n"
    "same way. A stopped run exits with status 3.\n"
    "\n"
    "  --precision N  1, 2 or 3 (low, medium, high accuracy) instead of the stored setting\n"
    "  --sets LIST    comma-separated sets to run instead of the stored choice:\n"
    "                 int, fp, mmx, sse, 3dnow, mem; sets this processor cannot run are skipped\n"
    "  --json         print {\"figures\":{\"int_add\":N,...},\"units\":{\"int\":...},\"precision\":N,\n"
    "                 \"completed\":BOOL}, null for a kernel that did not run\n"
    "\n"
    "Exit status: 0 done, 1 the results could not be written, 2 bad usage, 3 stopped early.\n";

// The quoted error line has the form ReportFileError gives when its command is "cert show": the
// program name, the command, the file and the reason, parted by colons. A change to that format
// has to be made here too.
const char* const kCertHelp =
    "Usage: stovix-cli cert show FILE [--json]\n"
    "\n"
    "Decrypts the certificate FILE and prints its fields, whether it was issued for this computer\n"
    "and whether it is older than one month. A file that cannot be read or is not a whole\n"
    "certificate is refused with exit status 1, in one line: 'stovix-cli cert show: FILE: REASON'.\n"
    "\n"
    "  --json  print one JSON object instead of text\n";

// The testing times are plain numbers whose unit lies in the option's name, unlike the "90s" or
// "1.5h" form that ParseDuration reads. Among the exit statuses an error outranks an early stop: a
// run interrupted after a module reported an error gives 1, since 3 is promised just for a stop
// without one.
const char* const kDiagnoseHelp =
    "Usage: stovix-cli diagnose [--hours H | --minutes M] [--mode smart|burn-in|custom] [--json]\n"
    "\n"
    "Runs the diagnostic modules the mode enables until the testing time is over, with a progress\n"
    "line on standard error (elapsed time, passes per module, performance, effective clock; on a\n"
    "terminal shortened to its width), then prints the results of the results dialog. Ctrl-C,\n"
    "SIGTERM or SIGHUP stops the run cleanly and still prints the results; a second one ends the\n"
    "program at once.\n"
    "\n"
    "  --hours H     testing time in hours (a decimal number; 0 ends at the first tick)\n"
    "  --minutes M   testing time in minutes\n"
    "                without either: the testing time chosen in the window's options\n"
    "  --mode MODE   smart, burn-in (the presets for this processor) or custom (the modules\n"
    "                enabled in the options); without it: the mode chosen in the options\n"
    "  --json        print the results as one JSON object\n"
    "\n"
    "Exit status: 0 the run reached its planned end and every enabled module finished whole\n"
    "passes without an error; 1 a module reported an error (or the results could not be\n"
    "written); 2 bad usage; 3 the run was stopped early without an error, or a module finished\n"
    "no whole pass.\n";

}  // namespace stovix::cli
