#!/usr/bin/env python3
"""The fleet summary of a burn-in: one row per host, from the files the playbook fetched.

Usage: fleet-summary.py RESULTS_DIR HOST...

Each HOST has a folder in RESULTS_DIR with run-status.json (the id the playbook gave the run,
the exit status, the error of a failed step, the program's last messages, the host's clock before
the run and the certificate's time) and what could be fetched: results.json (stovix-cli diagnose
--json), certificate.SVX, stovix.prom. Files of any other run are refused: results and metrics
that carry another run id (or none), a certificate older than the run. Writes
RESULTS_DIR/fleet-summary.csv and RESULTS_DIR/fleet-summary.md and prints the Markdown table.
Exit status 0 when every host passed, 1 otherwise.

A key missing from the results shows as an empty cell; nothing here depends on more than
the file being JSON.
"""
import csv
import json
import os
import re
import sys

# The tested modules: their id in "module_results" and their name in "modules" (results written
# before module_results existed).
MODULES = [
    ("complex_matrix", "Complex Matrix"),
    ("calculating_pi", "Calculating Pi"),
    ("quick_sort", "Quick Sort"),
    ("prime_test", "Prime Test"),
    ("memory", "Memory"),
    ("mmx", "MMX"),
]

COLUMNS = (
    ["host", "result", "exit_status", "started_at", "run_id", "processor", "hours"]
    + [module_id for module_id, _ in MODULES]
    + ["clock_minimum_mhz", "highest_temperature_celsius", "hardware_errors", "certificate", "note"]
)

# Exit statuses of stovix-cli diagnose.
PASSED = {0: "", 4: "passed without a certificate (too short or not smart mode)"}
NOT_PASSED = {
    1: ("failed", "a module reported an error, or a file could not be written"),
    2: ("failed", "bad usage"),
}
# Exit status 3 is a run that did not pass without an error: the results tell which kind.
STOPPED = ("stopped", "stopped before its planned end")
NO_WHOLE_PASS = "no whole pass"


def read_json(path):
    """The file's JSON value; None when the file is missing; a text when it is not JSON."""
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except FileNotFoundError:
        return None
    except (OSError, ValueError) as error:
        return "unreadable: %s" % error


def get(value, *keys):
    """value[k1][k2]... or None where a level is missing or not an object."""
    for key in keys:
        if not isinstance(value, dict) or key not in value:
            return None
        value = value[key]
    return value


def number_text(value, digits):
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        return ""
    return "%.*f" % (digits, value)


def text(value):
    return value.strip() if isinstance(value, str) else ""


def run_id_text(value):
    return value.strip().lower() if isinstance(value, str) else ""


def metrics_run_id(path):
    """The run_id label of stovix_run_info in a metrics file; None when the file is missing, ""
    when it names no run."""
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                if line.startswith("stovix_run_info{"):
                    match = re.search(r'[{,]run_id="([^"]*)"', line)
                    return match.group(1).lower() if match else ""
    except FileNotFoundError:
        return None
    except OSError:
        return ""
    return ""


def refused_files(folder, status, results):
    """Which fetched files belong to another run, each with why: {file: note}. Only a run status
    that names its run (the playbook gives every run an id) can refuse anything."""
    expected = run_id_text(get(status, "run_id"))
    if not expected:
        return {}
    refused = {}
    if isinstance(results, dict):
        found = run_id_text(get(results, "run_id"))
        if found != expected:
            refused["results.json"] = "results.json is from %s, not this run: refused" % (
                "run " + found if found else "a run without an id")
    found = metrics_run_id(os.path.join(folder, "stovix.prom"))
    if found is not None and found != expected:
        refused["stovix.prom"] = "stovix.prom is from %s, not this run: refused" % (
            "run " + found if found else "a run without an id")
    if os.path.isfile(os.path.join(folder, "certificate.SVX")):
        before, written = get(status, "clock_before_run"), get(status, "certificate_mtime")
        if not is_number(before) or not is_number(written) or written < before:
            refused["certificate.SVX"] = "certificate.SVX was there before this run: refused"
    return refused


def is_number(value):
    return isinstance(value, (int, float)) and not isinstance(value, bool)


def exit_status_of(status):
    value = get(status, "exit_status")
    if isinstance(value, bool):
        return None
    if isinstance(value, int):
        return value
    if isinstance(value, str) and value.strip().lstrip("-").isdigit():
        return int(value)
    return None


def not_passed(results):
    """The result and note of a run that ended with exit status 3: stopped before its planned end,
    or at its end with a module that finished no whole pass."""
    if get(results, "completed") is True:
        statuses = get(results, "module_results") or {}
        short = [name for module_id, name in MODULES if get(statuses, module_id, "status") == "no_whole_pass"]
        return NO_WHOLE_PASS, "reached its planned end, but %s finished no whole pass" % (
            ", ".join(short) if short else "a module")
    if get(results, "completed") is False:
        return STOPPED
    return "not passed", "stopped before its planned end, or a module finished no whole pass"


def hardware_note(results):
    """What the kernel reported about the hardware during the run, for the note; empty when
    nothing (or the results are older than the hardware_errors key)."""
    hardware = get(results, "hardware_errors")
    summary = text(get(hardware, "summary"))
    if get(hardware, "failed") is True:
        return "the kernel reported an uncorrected hardware error: " + summary
    if get(hardware, "keeps_from_certificate") is True:
        return "the kernel reported hardware errors or throttling, no certificate: " + summary
    return ""


def host_row(results_dir, host):
    folder = os.path.join(results_dir, host)
    status = read_json(os.path.join(folder, "run-status.json"))
    results = read_json(os.path.join(folder, "results.json"))
    certificate = os.path.join(host, "certificate.SVX")
    row = dict.fromkeys(COLUMNS, "")
    row["host"] = host

    notes = []
    code = exit_status_of(status)
    refused = refused_files(folder, status, results)
    if "results.json" in refused:
        results = None
    if status is None or isinstance(status, str):
        result = "failed"
        notes.append("the playbook recorded no run for this host (it was unreachable, or the play ended early)")
    elif text(get(status, "error")):
        result = "failed"
        notes.append(text(get(status, "error")))
    elif code in PASSED:
        result = "passed"
        if PASSED[code]:
            notes.append(PASSED[code])
    elif code in NOT_PASSED:
        result, note = NOT_PASSED[code]
        notes.append(note)
    elif code == 3:
        result, note = not_passed(results)
        notes.append(note)
    else:
        result = "failed"
        notes.append("the run ended with exit status %s" % ("unknown" if code is None else code))
    messages = get(status, "messages")
    if result != "passed" and isinstance(messages, list) and messages:
        notes.append("the program said: " + " / ".join(text(m) for m in messages if text(m)))
    notes.extend(refused.values())

    if not isinstance(results, dict):
        if result == "passed":
            result = "failed"
        # A step that failed (or a host that could not be reached) already says why there are none.
        if "results.json" not in refused and not (results is None and text(get(status, "error"))):
            notes.append("no results" if results is None else "results " + results)
    elif get(results, "completed") is False and result == "passed":
        result = "failed"
        notes.append("the results say the run did not complete")
    if isinstance(results, dict) and hardware_note(results):
        notes.append(hardware_note(results))
        if get(results, "hardware_errors", "failed") is True and result == "passed":
            result = "failed"

    row["result"] = result
    row["exit_status"] = "" if code is None else str(code)
    row["run_id"] = run_id_text(get(status, "run_id")) or run_id_text(get(results, "run_id"))
    if isinstance(results, dict):
        row["started_at"] = text(get(results, "started_at_iso"))
        row["processor"] = text(get(results, "cpu"))
        ran = get(results, "ran_seconds")
        row["hours"] = number_text(ran / 3600.0, 2) if isinstance(ran, (int, float)) and not isinstance(ran, bool) else ""
        for module_id, name in MODULES:
            if isinstance(get(results, "module_results"), dict):
                row[module_id] = text(get(results, "module_results", module_id, "status"))
            else:
                row[module_id] = text(get(results, "modules", name))
        row["clock_minimum_mhz"] = number_text(get(results, "effective_clock", "minimum_mhz"), 0)
        row["highest_temperature_celsius"] = number_text(get(results, "highest_temperature_celsius"), 1)
        row["hardware_errors"] = text(get(results, "hardware_errors", "summary"))
    if os.path.isfile(os.path.join(results_dir, certificate)) and "certificate.SVX" not in refused:
        row["certificate"] = certificate
    row["note"] = "; ".join(notes)
    return row


def markdown(rows):
    def cell(value):
        return value.replace("\\", "\\\\").replace("|", "\\|").replace("\n", " ")

    lines = ["| " + " | ".join(COLUMNS) + " |", "|" + "---|" * len(COLUMNS)]
    for row in rows:
        lines.append("| " + " | ".join(cell(row[c]) for c in COLUMNS) + " |")
    passed = sum(1 for row in rows if row["result"] == "passed")
    lines.append("")
    lines.append("%d of %d hosts passed." % (passed, len(rows)))
    return "\n".join(lines) + "\n"


def main(argv):
    if len(argv) < 2:
        sys.stderr.write("usage: fleet-summary.py RESULTS_DIR HOST...\n")
        return 2
    results_dir, hosts = argv[0], argv[1:]
    rows = [host_row(results_dir, host) for host in hosts]
    with open(os.path.join(results_dir, "fleet-summary.csv"), "w", newline="", encoding="utf-8") as f:
        writer = csv.DictWriter(f, fieldnames=COLUMNS)
        writer.writeheader()
        writer.writerows(rows)
    table = markdown(rows)
    with open(os.path.join(results_dir, "fleet-summary.md"), "w", encoding="utf-8") as f:
        f.write("# Fleet burn-in summary\n\n" + table)
    sys.stdout.write(table)
    return 0 if all(row["result"] == "passed" for row in rows) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
