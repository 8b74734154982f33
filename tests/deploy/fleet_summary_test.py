"""Tests of the fleet summary that the burn-in playbook writes: one row per host, a missing key
an empty cell, and an exit status that passes only when every host passed."""
import csv
import importlib.util
import io
import json
import os
import re
import sys
import tempfile
import unittest
from contextlib import redirect_stdout

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "deploy", "ansible", "fleet-summary.py")
module_spec = importlib.util.spec_from_file_location("fleet_summary", SCRIPT)
fleet_summary = importlib.util.module_from_spec(module_spec)
module_spec.loader.exec_module(fleet_summary)

RUN_ID = "0f8fad5b-d9cb-469f-a165-70867728950e"
EARLIER_RUN_ID = "6ba7b810-9dad-41d1-80b4-00c04fd430c8"

FULL_RESULTS = {
    "run_id": RUN_ID,
    "started_at_iso": "2026-12-15T09:40:37+01:00",
    "cpu": "AMD Ryzen 7 5800X 8-Core Processor  ",
    "completed": True,
    "ran_seconds": 21630,
    "modules": {"Complex Matrix": "old text"},
    "module_results": {
        "complex_matrix": {"verdict": "Passed", "status": "passed", "passes": 40},
        "calculating_pi": {"verdict": "Passed", "status": "passed", "passes": 12},
        "quick_sort": {"verdict": "Passed", "status": "passed", "passes": 9},
        "prime_test": {"verdict": "Passed", "status": "passed", "passes": 30},
        "memory": {"verdict": "Passed", "status": "passed", "passes": 7},
        "mmx": {"verdict": "Passed", "status": "passed", "passes": 50},
    },
    "effective_clock": {"minimum_mhz": 3412.6},
    "highest_temperature_celsius": 71.25,
}

# A run that reached its end with two modules short of a whole pass.
WITHOUT_A_PASS = dict(FULL_RESULTS, module_results=dict(
    FULL_RESULTS["module_results"],
    memory={"verdict": "No whole pass", "status": "no_whole_pass", "passes": 0},
    mmx={"verdict": "No whole pass", "status": "no_whole_pass", "passes": 0}))

# Runs in which the kernel reported an uncorrected hardware error, and corrected ones only.
HARDWARE_FAILED = dict(FULL_RESULTS, hardware_errors={
    "failed": True, "keeps_from_certificate": True, "summary": "memory controller (EDAC) 1 uncorrected",
    "sources": {}, "kernel_lines": []})
HARDWARE_CORRECTED = dict(FULL_RESULTS, hardware_errors={
    "failed": False, "keeps_from_certificate": True, "summary": "PCIe bus (AER) 3 corrected",
    "sources": {}, "kernel_lines": []})
HARDWARE_NONE = dict(FULL_RESULTS, hardware_errors={
    "failed": False, "keeps_from_certificate": False, "summary": "none seen", "sources": {}, "kernel_lines": []})

# Results of an older command line: verdict texts under "modules", no numbers yet.
OLDER_RESULTS = {
    "cpu": "Intel(R) Core(TM) i5",
    "modules": {"Complex Matrix": "Passed", "Memory": "Error occured in module"},
    "effective_clock": {"minimum": "2900 MHz"},
    "highest_temperature": "70.0 \u00b0C",
}



def status(exit_status, error="", **more):
    """A run status as the playbook records it for the run it started with RUN_ID."""
    return dict({"run_id": RUN_ID, "exit_status": exit_status, "error": error, "messages": [],
                 "clock_before_run": 1_800_000_000, "certificate_mtime": None}, **more)


class FleetSummaryTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.dir = self.folder.name

    def tearDown(self):
        self.folder.cleanup()

    def host(self, name, status=None, results=None, certificate=False, metrics=None):
        folder = os.path.join(self.dir, name)
        os.makedirs(folder)
        for file, value in (("run-status.json", status), ("results.json", results), ("stovix.prom", metrics)):
            if isinstance(value, str):
                with open(os.path.join(folder, file), "w") as f:
                    f.write(value)
            elif value is not None:
                with open(os.path.join(folder, file), "w") as f:
                    json.dump(value, f)
        if certificate:
            with open(os.path.join(folder, "certificate.SVX"), "wb") as f:
                f.write(b"\x00" * 32)

    def summary(self, hosts):
        with redirect_stdout(io.StringIO()):
            status = fleet_summary.main([self.dir] + hosts)
        with open(os.path.join(self.dir, "fleet-summary.csv"), newline="") as f:
            rows = {row["host"]: row for row in csv.DictReader(f)}
        return status, rows

    def test_each_host_gets_the_result_its_exit_status_and_files_allow(self):
        cases = [
            # name, run status, results, expected result, words in the note
            ("ok", status(0), FULL_RESULTS, "passed", ""),
            ("short", status(4), FULL_RESULTS, "passed", "without a certificate"),
            ("status as text", status("0"), FULL_RESULTS, "passed", ""),
            ("module error", status(1), FULL_RESULTS, "failed", "module reported an error"),
            ("stopped", status(3), dict(FULL_RESULTS, completed=False), "stopped",
             "before its planned end"),
            ("no whole pass", status(3), WITHOUT_A_PASS, "no whole pass",
             "reached its planned end, but Memory, MMX finished no whole pass"),
            ("status 3 without results", status(3), None, "not passed", "no results"),
            ("killed", status(137), None, "failed", "exit status 137"),
            ("task error", status("", "Install the package: no space"), None, "failed",
             "Install the package: no space"),
            ("no results", status(0), None, "failed", "no results"),
            ("broken results", status(0), "{\"cpu\": ", "failed", "results unreadable"),
            ("not completed", status(0), dict(FULL_RESULTS, completed=False), "failed",
             "did not complete"),
            ("nothing recorded", None, None, "failed", "the playbook recorded no run for this host"),
            ("hardware error", status(1), HARDWARE_FAILED, "failed",
             "the kernel reported an uncorrected hardware error: memory controller (EDAC) 1 uncorrected"),
            ("hardware error, exit status passed", status(0), HARDWARE_FAILED, "failed",
             "uncorrected hardware error"),
            ("corrected hardware errors", status(4), HARDWARE_CORRECTED, "passed",
             "hardware errors or throttling, no certificate: PCIe bus (AER) 3 corrected"),
            ("healthy hardware", status(0), HARDWARE_NONE, "passed", ""),
        ]
        for name, run_status, results, _, _ in cases:
            self.host(name, run_status, results)
        code, rows = self.summary([c[0] for c in cases])
        self.assertEqual(code, 1)
        self.assertEqual(list(rows), [c[0] for c in cases])
        for name, _, _, result, note in cases:
            with self.subTest(name):
                self.assertEqual(rows[name]["result"], result)
                self.assertIn(note, rows[name]["note"])

    def test_every_host_passed_gives_status_zero_and_both_files(self):
        self.host("a", status(0, certificate_mtime=1_800_021_700.5), FULL_RESULTS, certificate=True)
        self.host("b", status(4), FULL_RESULTS)
        code, rows = self.summary(["a", "b"])
        self.assertEqual(code, 0)
        self.assertEqual(rows["a"]["certificate"], os.path.join("a", "certificate.SVX"))
        self.assertEqual(rows["b"]["certificate"], "")
        with open(os.path.join(self.dir, "fleet-summary.md")) as f:
            markdown = f.read()
        self.assertIn("| a | passed | 0 | 2026-12-15T09:40:37+01:00 | %s | AMD Ryzen 7 5800X 8-Core Processor | 6.01 |"
                      % RUN_ID, markdown)
        self.assertIn("2 of 2 hosts passed.", markdown)

    def test_figures_come_from_the_numeric_keys_and_missing_ones_stay_empty(self):
        self.host("new", status(0), FULL_RESULTS)
        # Recorded by a playbook that gave its runs no id: nothing to check them by.
        self.host("old", {"exit_status": 1, "error": ""}, OLDER_RESULTS)
        self.host("odd", status(0),
                  {"run_id": RUN_ID, "cpu": 7, "ran_seconds": "long", "module_results": {"memory": "Passed"},
                   "effective_clock": None, "highest_temperature_celsius": True})
        _, rows = self.summary(["new", "old", "odd"])
        self.assertEqual(rows["new"]["hours"], "6.01")
        self.assertEqual(rows["new"]["complex_matrix"], "passed")
        self.assertEqual(rows["new"]["clock_minimum_mhz"], "3413")
        self.assertEqual(rows["new"]["highest_temperature_celsius"], "71.2")
        self.assertEqual(rows["new"]["hardware_errors"], "")  # results from before the kernel was watched
        self.assertEqual(rows["old"]["processor"], "Intel(R) Core(TM) i5")
        self.assertEqual(rows["old"]["memory"], "Error occured in module")
        self.assertEqual(rows["old"]["mmx"], "")
        for column in ("hours", "clock_minimum_mhz", "highest_temperature_celsius"):
            self.assertEqual(rows["old"][column], "", column)
            self.assertEqual(rows["odd"][column], "", column)
        self.assertEqual(rows["odd"]["processor"], "")
        self.assertEqual(rows["odd"]["memory"], "")

    def test_files_of_another_run_are_refused_and_show_no_figures(self):
        apt = ("Install the package: non-zero return code: E: Invalid archive signature "
               "E: Could not read meta data from /var/cache/stovix_9.9_amd64.deb")
        never_ran = status("", apt, clock_before_run=None)
        earlier_metrics = 'stovix_run_info{run_id="%s",version="3.3",mode="smart",processor="X"} 1\n' % EARLIER_RUN_ID
        this_metrics = 'stovix_run_info{run_id="%s",version="3.3",mode="smart",processor="X"} 1\n' % RUN_ID.upper()
        unreachable = ("The host is unreachable: Failed to connect to the host via ssh: "
                       "ssh: connect to host 127.0.0.1 port 9: Connection refused")
        cases = [
            # name, run status, results, certificate, metrics, result, words in the note, certificate kept
            ("install failed over an earlier run", never_ran, dict(FULL_RESULTS, run_id=EARLIER_RUN_ID), True,
             earlier_metrics, "failed",
             [apt, "results.json is from run %s, not this run: refused" % EARLIER_RUN_ID,
              "stovix.prom is from run %s, not this run: refused" % EARLIER_RUN_ID,
              "certificate.SVX was there before this run: refused"], False),
            ("unreachable", status("", unreachable, clock_before_run=None), None, False, None, "failed",
             ["Connection refused"], False),
            ("results without an id", status(0), {k: v for k, v in FULL_RESULTS.items() if k != "run_id"}, False,
             None, "failed", ["results.json is from a run without an id, not this run: refused"], False),
            ("metrics of another process", status(0), FULL_RESULTS, False, earlier_metrics, "passed",
             ["stovix.prom is from run %s, not this run: refused" % EARLIER_RUN_ID], False),
            ("an old certificate beside new results", status(0, certificate_mtime=1_799_990_000), FULL_RESULTS,
             True, this_metrics, "passed", ["certificate.SVX was there before this run: refused"], False),
            ("this run's files, ids in capitals", status(0, run_id=RUN_ID.upper(), certificate_mtime=1_800_000_000),
             dict(FULL_RESULTS, run_id=RUN_ID.upper()), True, this_metrics, "passed", [], True),
            ("what the program said", status(2, messages=["stovix-cli diagnose: --duration 1s is shorter than one "
                                                          "pass of Memory"]), None, False, None, "failed",
             ["bad usage; the program said: stovix-cli diagnose: --duration 1s is shorter than one pass of Memory"],
             False),
        ]
        for name, run_status, results, certificate, metrics, _, _, _ in cases:
            self.host(name, run_status, results, certificate=certificate, metrics=metrics)
        _, rows = self.summary([c[0] for c in cases])
        for name, _, results, _, _, result, notes, certificate_kept in cases:
            with self.subTest(name):
                row = rows[name]
                self.assertEqual(row["result"], result)
                for note in notes:
                    self.assertIn(note, row["note"])
                if not notes:
                    self.assertEqual(row["note"], "")
                self.assertEqual(row["run_id"], RUN_ID)
                self.assertEqual(row["certificate"] != "", certificate_kept)
                accepted = results is not None and results.get("run_id", "").lower() == RUN_ID
                for column in ("started_at", "processor", "hours", "memory", "clock_minimum_mhz"):
                    self.assertEqual(row[column] != "", accepted, column)

    def test_the_hardware_column_holds_what_the_kernel_reported(self):
        self.host("bad", status(1), HARDWARE_FAILED)
        self.host("good", status(0), HARDWARE_NONE)
        _, rows = self.summary(["bad", "good"])
        self.assertEqual(rows["bad"]["hardware_errors"], "memory controller (EDAC) 1 uncorrected")
        self.assertEqual(rows["good"]["hardware_errors"], "none seen")
        self.assertEqual(rows["good"]["note"], "")

    def test_module_columns_show_the_status_never_a_passed_text_without_a_pass(self):
        self.host("short", status(3), WITHOUT_A_PASS)
        _, rows = self.summary(["short"])
        self.assertEqual(rows["short"]["memory"], "no_whole_pass")
        self.assertEqual(rows["short"]["mmx"], "no_whole_pass")
        self.assertEqual(rows["short"]["prime_test"], "passed")

    def test_markdown_cells_keep_their_table_shape(self):
        self.host("x", status("", "a | b\nc"), None)
        self.summary(["x"])
        with open(os.path.join(self.dir, "fleet-summary.md")) as f:
            row = [line for line in f if line.startswith("| x |")][0]
        cells = re.split(r"(?<!\\)\|", row.strip())[1:-1]
        self.assertEqual(len(cells), len(fleet_summary.COLUMNS))
        self.assertEqual(cells[-1], " a \\| b c ")


if __name__ == "__main__":
    unittest.main()
