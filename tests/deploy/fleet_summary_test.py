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

FULL_RESULTS = {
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


class FleetSummaryTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.dir = self.folder.name

    def tearDown(self):
        self.folder.cleanup()

    def host(self, name, status=None, results=None, certificate=False):
        folder = os.path.join(self.dir, name)
        os.makedirs(folder)
        for file, value in (("run-status.json", status), ("results.json", results)):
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
            ("ok", {"exit_status": 0, "error": ""}, FULL_RESULTS, "passed", ""),
            ("short", {"exit_status": 4, "error": ""}, FULL_RESULTS, "passed", "without a certificate"),
            ("status as text", {"exit_status": "0", "error": ""}, FULL_RESULTS, "passed", ""),
            ("module error", {"exit_status": 1, "error": ""}, FULL_RESULTS, "failed", "module reported an error"),
            ("stopped", {"exit_status": 3, "error": ""}, dict(FULL_RESULTS, completed=False), "stopped",
             "before its planned end"),
            ("no whole pass", {"exit_status": 3, "error": ""}, WITHOUT_A_PASS, "no whole pass",
             "reached its planned end, but Memory, MMX finished no whole pass"),
            ("status 3 without results", {"exit_status": 3, "error": ""}, None, "not passed", "no results"),
            ("killed", {"exit_status": 137, "error": ""}, None, "failed", "exit status 137"),
            ("task error", {"exit_status": "", "error": "Install the package: no space"}, None, "failed",
             "Install the package: no space"),
            ("no results", {"exit_status": 0, "error": ""}, None, "failed", "no results"),
            ("broken results", {"exit_status": 0, "error": ""}, "{\"cpu\": ", "failed", "results unreadable"),
            ("not completed", {"exit_status": 0, "error": ""}, dict(FULL_RESULTS, completed=False), "failed",
             "did not complete"),
            ("unreachable", None, None, "no run", "unreachable"),
            ("hardware error", {"exit_status": 1, "error": ""}, HARDWARE_FAILED, "failed",
             "the kernel reported an uncorrected hardware error: memory controller (EDAC) 1 uncorrected"),
            ("hardware error, exit status passed", {"exit_status": 0, "error": ""}, HARDWARE_FAILED, "failed",
             "uncorrected hardware error"),
            ("corrected hardware errors", {"exit_status": 4, "error": ""}, HARDWARE_CORRECTED, "passed",
             "hardware errors or throttling, no certificate: PCIe bus (AER) 3 corrected"),
            ("healthy hardware", {"exit_status": 0, "error": ""}, HARDWARE_NONE, "passed", ""),
        ]
        for name, status, results, _, _ in cases:
            self.host(name, status, results)
        code, rows = self.summary([c[0] for c in cases])
        self.assertEqual(code, 1)
        self.assertEqual(list(rows), [c[0] for c in cases])
        for name, _, _, result, note in cases:
            with self.subTest(name):
                self.assertEqual(rows[name]["result"], result)
                self.assertIn(note, rows[name]["note"])

    def test_every_host_passed_gives_status_zero_and_both_files(self):
        self.host("a", {"exit_status": 0, "error": ""}, FULL_RESULTS, certificate=True)
        self.host("b", {"exit_status": 4, "error": ""}, FULL_RESULTS)
        code, rows = self.summary(["a", "b"])
        self.assertEqual(code, 0)
        self.assertEqual(rows["a"]["certificate"], os.path.join("a", "certificate.SVX"))
        self.assertEqual(rows["b"]["certificate"], "")
        with open(os.path.join(self.dir, "fleet-summary.md")) as f:
            markdown = f.read()
        self.assertIn("| a | passed | 0 | AMD Ryzen 7 5800X 8-Core Processor | 6.01 |", markdown)
        self.assertIn("2 of 2 hosts passed.", markdown)

    def test_figures_come_from_the_numeric_keys_and_missing_ones_stay_empty(self):
        self.host("new", {"exit_status": 0, "error": ""}, FULL_RESULTS)
        self.host("old", {"exit_status": 1, "error": ""}, OLDER_RESULTS)
        self.host("odd", {"exit_status": 0, "error": ""},
                  {"cpu": 7, "ran_seconds": "long", "module_results": {"memory": "Passed"},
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

    def test_the_hardware_column_holds_what_the_kernel_reported(self):
        self.host("bad", {"exit_status": 1, "error": ""}, HARDWARE_FAILED)
        self.host("good", {"exit_status": 0, "error": ""}, HARDWARE_NONE)
        _, rows = self.summary(["bad", "good"])
        self.assertEqual(rows["bad"]["hardware_errors"], "memory controller (EDAC) 1 uncorrected")
        self.assertEqual(rows["good"]["hardware_errors"], "none seen")
        self.assertEqual(rows["good"]["note"], "")

    def test_module_columns_show_the_status_never_a_passed_text_without_a_pass(self):
        self.host("short", {"exit_status": 3, "error": ""}, WITHOUT_A_PASS)
        _, rows = self.summary(["short"])
        self.assertEqual(rows["short"]["memory"], "no_whole_pass")
        self.assertEqual(rows["short"]["mmx"], "no_whole_pass")
        self.assertEqual(rows["short"]["prime_test"], "passed")

    def test_markdown_cells_keep_their_table_shape(self):
        self.host("x", {"exit_status": "", "error": "a | b\nc"}, None)
        self.summary(["x"])
        with open(os.path.join(self.dir, "fleet-summary.md")) as f:
            row = [line for line in f if line.startswith("| x |")][0]
        cells = re.split(r"(?<!\\)\|", row.strip())[1:-1]
        self.assertEqual(len(cells), len(fleet_summary.COLUMNS))
        self.assertEqual(cells[-1], " a \\| b c; no results ")


if __name__ == "__main__":
    unittest.main()
