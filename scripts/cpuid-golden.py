#!/usr/bin/env python3
"""The recorded processors against what `stovix-cli cpuid --json --dump` makes of them.

Every recording tests/data/cpuid/X.txt has its expected decoding in
tests/data/cpuid-expected/X.expected.json: the command's JSON without the keys that only a live
processor gives. Without options the script decodes every recording and reports, field by field,
where the output differs from its expected file (exit status 1). With --update it writes the
expected files from the output instead: after a deliberate change, run it and review the diff.

    scripts/cpuid-golden.py build/stovix-cli            # compare (ctest runs this)
    scripts/cpuid-golden.py --update build/stovix-cli   # rewrite the expected files
"""

import argparse
import json
import os
import pathlib
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
RECORDINGS = ROOT / "tests" / "data" / "cpuid"
EXPECTED = ROOT / "tests" / "data" / "cpuid-expected"

# The running machine's, not the recording's: its processor counts and its measured clock.
LIVE_ONLY_KEYS = ("total", "available", "clock_mhz")


def expected_path(recording):
    return EXPECTED / (recording.stem + ".expected.json")


def decode(cli, recording, environment):
    run = subprocess.run([cli, "cpuid", "--json", "--dump", str(recording)], capture_output=True, text=True,
                         env=environment, check=False)
    if run.returncode != 0:
        raise RuntimeError(f"{recording.name}: stovix-cli exited with {run.returncode}: {run.stderr.strip()}")
    output = json.loads(run.stdout)
    for key in LIVE_ONLY_KEYS:
        output.pop(key, None)
    return output


def differences(expected, actual, path="$"):
    """Every place where `actual` differs from `expected`, as 'path: what' lines."""
    if isinstance(expected, dict) and isinstance(actual, dict):
        found = []
        for key, value in expected.items():
            if key not in actual:
                found.append(f"{path}.{key}: missing (expected {json.dumps(value)})")
            else:
                found += differences(value, actual[key], f"{path}.{key}")
        found += [f"{path}.{key}: not expected (is {json.dumps(actual[key])})" for key in actual if key not in expected]
        return found
    if isinstance(expected, list) and isinstance(actual, list):
        found = []
        for index in range(max(len(expected), len(actual))):
            if index >= len(actual):
                found.append(f"{path}[{index}]: missing (expected {json.dumps(expected[index])})")
            elif index >= len(expected):
                found.append(f"{path}[{index}]: not expected (is {json.dumps(actual[index])})")
            else:
                found += differences(expected[index], actual[index], f"{path}[{index}]")
        return found
    # bool is a kind of int in Python: true must not pass for 1.
    if type(expected) is not type(actual) or expected != actual:
        return [f"{path}: expected {json.dumps(expected)}, is {json.dumps(actual)}"]
    return []


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("cli", help="the stovix-cli executable")
    parser.add_argument("--update", action="store_true", help="write the expected files instead of comparing")
    arguments = parser.parse_args()

    recordings = sorted(RECORDINGS.glob("*.txt"))
    if not recordings:
        print(f"no recordings in {RECORDINGS}")
        return 1
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        # The command writes its log line; never into the user's own log.
        environment = dict(os.environ, STOVIX_DRIVE_C=f"{scratch}/drive-c", STOVIX_CONFIG_DIR=f"{scratch}/config")
        for recording in recordings:
            expected_file = expected_path(recording)
            actual = decode(arguments.cli, recording, environment)
            if arguments.update:
                EXPECTED.mkdir(exist_ok=True)
                expected_file.write_text(json.dumps(actual, indent=2, ensure_ascii=False) + "\n", encoding="utf-8")
                continue
            if not expected_file.exists():
                failures.append(f"{expected_file.relative_to(ROOT)}: missing (run {sys.argv[0]} --update CLI)")
                continue
            expected = json.loads(expected_file.read_text(encoding="utf-8"))
            failures += [f"{expected_file.relative_to(ROOT)}: {line}" for line in differences(expected, actual)]
    names = {expected_path(recording).name for recording in recordings}
    strays = [stray for stray in sorted(EXPECTED.glob("*.expected.json")) if stray.name not in names]
    if arguments.update:
        for stray in strays:
            stray.unlink()
        print(f"wrote {len(recordings)} expected files in {EXPECTED.relative_to(ROOT)}, removed {len(strays)}")
        return 0
    failures += [f"{stray.relative_to(ROOT)}: no recording {stray.name.removesuffix('.expected.json')}.txt beside it"
                 for stray in strays]
    for line in failures:
        print(line)
    print(f"{len(recordings)} recordings, {len(failures)} differences")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
