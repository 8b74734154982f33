#!/usr/bin/env python3
"""How well the benchmark figures repeat, next to sysbench in the same minutes.

Runs `stovix-cli bench --json` RUNS times, each followed by `sysbench cpu --threads=1 --time=3 run`,
and prints per kernel the median figure and its spread over the runs (highest / lowest), and the
spread of sysbench's events per second. A kernel meets the goal when its spread is at most 1.03 or
at most sysbench's spread, whichever is larger. Exit status: 0 every kernel that ran meets the goal,
1 one does not, 2 the benchmark could not be run.

Usage: bench/bench_repeatability.py [--cli build/stovix-cli] [--runs 5] [-- extra bench options]

The benchmark uses a temporary settings and log folder (its default sets and Precision), so your
own settings and log are left alone. Without sysbench (Debian: apt-get install sysbench) the script
says so and holds the figures to 1.03 alone.
"""

import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

GOAL = 1.03
SYSBENCH = ["sysbench", "cpu", "--threads=1", "--time=3", "run"]


def spread(values):
    low, high = min(values), max(values)
    return high / low if low > 0 else float("inf")


def run_bench(cli, extra, folder):
    env = dict(os.environ, STOVIX_CONFIG_DIR=folder, STOVIX_DRIVE_C=folder)
    done = subprocess.run([cli, "bench", "--json", *extra], env=env, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"stovix-cli bench failed with status {done.returncode}:\n{done.stderr}")
    notes = [line for line in done.stderr.splitlines()
             if line.startswith("Benchmark thread") or "busy" in line]
    return json.loads(done.stdout), notes


def run_sysbench():
    done = subprocess.run(SYSBENCH, capture_output=True, text=True)
    match = re.search(r"events per second:\s*([0-9.]+)", done.stdout)
    if done.returncode != 0 or not match:
        print(f"sysbench gave no figure (status {done.returncode}); left out of this run",
              file=sys.stderr)
        return None
    return float(match.group(1))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--cli", default="build/stovix-cli", help="the stovix-cli to measure")
    parser.add_argument("--runs", type=int, default=5, help="runs of each (default 5)")
    parser.add_argument("extra", nargs="*", help="options passed on to 'stovix-cli bench'")
    args = parser.parse_args()
    if args.runs < 2:
        sys.exit("--runs must be 2 or more to measure a spread")
    if not os.access(args.cli, os.X_OK):
        print(f"{args.cli} is not an executable; build it first (cmake --build build --target stovix-cli)",
              file=sys.stderr)
        return 2

    have_sysbench = shutil.which(SYSBENCH[0]) is not None
    if not have_sysbench:
        print("NOTE: sysbench is not installed (Debian: apt-get install sysbench); its spread is"
              f" not measured and the goal is a spread of {GOAL} alone.\n")

    runs = []
    sysbench = []
    notes = set()
    with tempfile.TemporaryDirectory(prefix="stovix-bench-") as folder:
        for number in range(1, args.runs + 1):
            print(f"run {number}/{args.runs}: stovix-cli bench", file=sys.stderr, flush=True)
            result, run_notes = run_bench(args.cli, args.extra, folder)
            runs.append(result)
            notes.update(run_notes)
            if have_sysbench:
                print(f"run {number}/{args.runs}: sysbench cpu", file=sys.stderr, flush=True)
                events = run_sysbench()
                if events is not None:
                    sysbench.append(events)

    sysbench_spread = spread(sysbench) if len(sysbench) >= 2 else None
    bound = max(GOAL, sysbench_spread) if sysbench_spread is not None else GOAL

    for note in sorted(notes):
        print(note)
    print(f"{len(runs)} runs of stovix-cli bench {' '.join(args.extra)}".rstrip())
    print(f"{'kernel':<11} {'median':>8} {'spread':>7} {'repeats':>7}  {'runs':<40} goal")
    failed = 0
    for key in runs[0]["figures"]:
        figures = [run["figures"][key] for run in runs]
        if any(figure is None for figure in figures):
            continue
        within = spread(figures)
        repeats = runs[0].get("repeats", {}).get(key)
        meets = within <= bound
        failed += not meets
        print(f"{key:<11} {statistics.median(figures):>8.0f} {within:>7.3f} {repeats if repeats else '-':>7}"
              f"  {' '.join(str(f) for f in figures):<40} {'ok' if meets else 'MISSED'}")
    if sysbench_spread is not None:
        print(f"{'sysbench':<11} {statistics.median(sysbench):>8.1f} {sysbench_spread:>7.3f} {'':>7}"
              f"  {' '.join(f'{e:.1f}' for e in sysbench)}")
    elif have_sysbench:
        print("sysbench: fewer than two figures; its spread is not known")
    else:
        print("sysbench: not installed; its spread is not known")
    print(f"goal: every kernel's spread at most {bound:.3f}"
          f" ({GOAL} or sysbench's spread, whichever is larger)" if have_sysbench else
          f"goal: every kernel's spread at most {GOAL} (sysbench not installed)")
    print("met" if failed == 0 else f"missed by {failed} kernel(s)")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
