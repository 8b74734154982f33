"""Tests of the burn-in wrapper that the service and the playbook start: what it hands stovix-cli
(testing time, run id) and what it does with an earlier run's files. A stand-in for stovix-cli
prints its arguments, so nothing runs for real."""
import json
import os
import stat
import subprocess
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "deploy", "systemd", "stovix-burn-in")
RUN_ID = "0f8fad5b-d9cb-469f-a165-70867728950e"

# Prints its arguments as a JSON list (the wrapper sends standard output to results.json) and ends
# with the status in FAKE_STATUS.
FAKE_CLI = """#!/bin/sh
python3 -c 'import json, sys; print(json.dumps(sys.argv[1:]))' "$@"
exit "${FAKE_STATUS:-0}"
"""


class BurnInScriptTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.state = os.path.join(self.folder.name, "state")
        self.cli = os.path.join(self.folder.name, "stovix-cli")
        with open(self.cli, "w") as f:
            f.write(FAKE_CLI)
        os.chmod(self.cli, os.stat(self.cli).st_mode | stat.S_IXUSR)

    def tearDown(self):
        self.folder.cleanup()

    def run_script(self, **settings):
        environment = {"PATH": os.environ["PATH"], "STOVIX_STATE_DIR": self.state, "STOVIX_CLI": self.cli,
                       "STOVIX_CERTIFY": "no"}
        environment.update(settings)
        return subprocess.run(["sh", SCRIPT], env=environment, capture_output=True, text=True, timeout=60)

    def write(self, name, text):
        path = os.path.join(self.state, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
        return path

    def arguments(self):
        with open(os.path.join(self.state, "results.json")) as f:
            return json.load(f)

    def option(self, name):
        arguments = self.arguments()
        return arguments[arguments.index(name) + 1] if name in arguments else None

    def test_the_testing_time_goes_to_duration_as_the_operator_wrote_it(self):
        cases = [
            # settings, the --duration stovix-cli gets
            ({"STOVIX_DURATION": "90s"}, "90s"),
            ({"STOVIX_DURATION": "2.5h"}, "2.5h"),
            ({"STOVIX_HOURS": "6"}, "6h"),
            ({"STOVIX_HOURS": "0.0167"}, "0.0167h"),
            ({"STOVIX_DURATION": "", "STOVIX_HOURS": ""}, "6h"),
            ({}, "6h"),
        ]
        for settings, duration in cases:
            with self.subTest(settings):
                run = self.run_script(**settings)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual(self.option("--duration"), duration)
                self.assertNotIn("--hours", self.arguments())

    def test_settings_it_cannot_use_are_refused_before_anything_moves(self):
        cases = [
            ({"STOVIX_DURATION": "2h", "STOVIX_HOURS": "2"}, "STOVIX_DURATION ('2h') and STOVIX_HOURS ('2') are both set"),
            ({"STOVIX_DURATION": "2 h"}, "the testing time ('2 h') must be a number and a unit"),
            ({"STOVIX_DURATION": "-1m"}, "the testing time ('-1m') must be a number and a unit"),
            ({"STOVIX_HOURS": "six"}, "the testing time ('sixh') must be a number and a unit"),
            ({"STOVIX_GRACE_MINUTES": "1.5"}, "STOVIX_GRACE_MINUTES ('1.5') must be a whole number"),
            ({"STOVIX_CERTIFY": "maybe"}, "STOVIX_CERTIFY is 'maybe'; it must be yes or no"),
        ]
        for settings, message in cases:
            with self.subTest(settings):
                earlier = self.write("results.json", "earlier")
                run = self.run_script(**settings)
                self.assertEqual(run.returncode, 2)
                self.assertIn("stovix-burn-in: " + message, run.stderr)
                with open(earlier) as f:
                    self.assertEqual(f.read(), "earlier")

    def test_an_earlier_runs_files_move_aside_and_the_handed_id_is_used_once(self):
        self.write("results.json", "earlier results")
        self.write("certificate.SVX", "earlier certificate")
        metrics = os.path.join(self.folder.name, "textfile", "stovix.prom")
        os.makedirs(os.path.dirname(metrics))
        with open(metrics, "w") as f:
            f.write("earlier metrics")
        self.write("previous/results.json", "the run before")
        self.write("next-run-id", RUN_ID + "\n")

        run = self.run_script(STOVIX_DURATION="1m", STOVIX_METRICS_FILE=metrics, FAKE_STATUS="4")
        self.assertEqual(run.returncode, 4, run.stderr)  # stovix-cli's own status
        self.assertEqual(self.option("--run-id"), RUN_ID)
        self.assertEqual(self.option("--metrics-file"), metrics)
        self.assertFalse(os.path.exists(os.path.join(self.state, "next-run-id")))
        self.assertFalse(os.path.exists(metrics))  # the new run writes its own
        self.assertFalse(os.path.exists(os.path.join(self.state, "certificate.SVX")))
        for name, text in (("results.json", "earlier results"), ("certificate.SVX", "earlier certificate"),
                           ("stovix.prom", "earlier metrics")):
            with open(os.path.join(self.state, "previous", name)) as f:
                self.assertEqual(f.read(), text)

        # The next run makes its own id; STOVIX_RUN_ID wins over a handed one, which is dropped.
        self.run_script(STOVIX_DURATION="1m")
        self.assertNotIn("--run-id", self.arguments())
        self.write("next-run-id", "6ba7b810-9dad-41d1-80b4-00c04fd430c8\n")
        self.run_script(STOVIX_DURATION="1m", STOVIX_RUN_ID=RUN_ID)
        self.assertEqual(self.option("--run-id"), RUN_ID)
        self.assertFalse(os.path.exists(os.path.join(self.state, "next-run-id")))


if __name__ == "__main__":
    unittest.main()
