#!/usr/bin/env python3
"""How well the benchmark figures repeat, next to independent programs in the same minutes.

Runs `stovix-cli bench --json` RUNS times. After each run, on the processor the benchmark pinned
itself to, independent programs do the same kind of work for 3 s each:

  int64    stress-ng --cpu 1 --cpu-method int64     reference of the integer and MMX kernels
  double   stress-ng --cpu 1 --cpu-method double    reference of the x87, SSE and 3DNow! kernels
  memory   sysbench memory --memory-block-size=1M   reference of the memory kernels
  prime    sysbench cpu                             shown for comparison, no kernel's reference

Per kernel it prints the median figure, its spread over the runs (highest / lowest), the spread
within a run's timed repeats (the median over the runs), and its reference's spread over the same
runs. A kernel meets the goal when its spread over the runs is at most 1.03 or at most its
reference's spread, whichever is larger: the reference shows what the machine itself allows.

--rounds N repeats the whole comparison N times; the goal is met only when every round meets it
(three rounds in a row on a quiet machine is the bar). --each also prints every run's figures
over their row's median: a run that moved as a whole (the host slower for a while) shows as one
column off on every row, references included; a kernel's own noise as a single cell.

Exit status: 0 every kernel that ran met the goal in every round, 1 one did not, 2 the benchmark
could not be run.

Usage: bench/bench_repeatability.py [--cli build/stovix-cli] [--runs 5] [--rounds 1]
                                     [--each] [-- extra bench options]

The benchmark uses a temporary settings and log folder (its default sets and Precision), so your
own settings and log are left alone. A reference whose program is missing (Debian: apt-get install
stress-ng sysbench) is said once; its kernels are then held to 1.03 alone.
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
SECONDS = "3"

# name: (command, pattern of its figure, unit)
REFERENCES = {
    "int64": (["stress-ng", "--cpu", "1", "--cpu-method", "int64", "-t", SECONDS, "--metrics-brief"],
              r"^stress-ng: metrc: \[\d+\] cpu\s+\d+\s+[0-9.]+\s+[0-9.]+\s+[0-9.]+\s+([0-9.]+)",
              "bogo ops/s"),
    "double": (["stress-ng", "--cpu", "1", "--cpu-method", "double", "-t", SECONDS, "--metrics-brief"],
               r"^stress-ng: metrc: \[\d+\] cpu\s+\d+\s+[0-9.]+\s+[0-9.]+\s+[0-9.]+\s+([0-9.]+)",
               "bogo ops/s"),
    "memory": (["sysbench", "memory", "--memory-block-size=1M", "--threads=1", f"--time={SECONDS}", "run"],
               r"\(([0-9.]+) MiB/sec\)", "MiB/s"),
    "prime": (["sysbench", "cpu", "--threads=1", f"--time={SECONDS}", "run"],
              r"events per second:\s*([0-9.]+)", "events/s"),
}

# The reference of each kernel, by the first word of its key.
KIND = {"int": "int64", "mmx": "int64", "fp": "double", "sse": "double", "3dnow": "double",
        "mem": "memory"}


def spread(values):
    low, high = min(values), max(values)
    return high / low if low > 0 else float("inf")


def run_bench(cli, extra, folder):
    env = dict(os.environ, STOVIX_CONFIG_DIR=folder, STOVIX_DRIVE_C=folder)
    done = subprocess.run([cli, "bench", "--json", *extra], env=env, capture_output=True, text=True)
    if done.returncode != 0:
        print(f"stovix-cli bench failed with status {done.returncode}:\n{done.stderr}", file=sys.stderr)
        sys.exit(2)
    notes = [line for line in done.stderr.splitlines()
             if line.startswith("Benchmark thread") or "busy" in line]
    return json.loads(done.stdout), notes


def run_reference(name, processor):
    command, pattern, _ = REFERENCES[name]
    if processor is not None and processor >= 0 and shutil.which("taskset"):
        command = ["taskset", "-c", str(processor), *command]
    done = subprocess.run(command, capture_output=True, text=True)
    match = re.search(pattern, done.stdout + done.stderr, re.MULTILINE)
    if done.returncode != 0 or not match:
        print(f"{name} gave no figure (status {done.returncode}); left out of this run", file=sys.stderr)
        return None
    return float(match.group(1))


def one_round(args, available, label):
    runs, notes = [], set()
    references = {name: [] for name in available}
    with tempfile.TemporaryDirectory(prefix="stovix-bench-") as folder:
        for number in range(1, args.runs + 1):
            print(f"{label}run {number}/{args.runs}: stovix-cli bench", file=sys.stderr, flush=True)
            result, run_notes = run_bench(args.cli, args.extra, folder)
            runs.append(result)
            notes.update(run_notes)
            for name in available:
                print(f"{label}run {number}/{args.runs}: {name}", file=sys.stderr, flush=True)
                figure = run_reference(name, result.get("processor"))
                if figure is not None:
                    references[name].append(figure)
    return runs, notes, references


def report(args, runs, notes, references):
    reference_spread = {name: spread(figures) for name, figures in references.items() if len(figures) >= 2}
    for note in sorted(notes):
        print(note)
    print(f"{len(runs)} runs of stovix-cli bench {' '.join(args.extra)}".rstrip())
    print(f"{'kernel':<11} {'median':>8} {'runs':>6} {'within':>6} {'ref':>7} {'its':>6} {'goal':>6}")
    failed = 0
    for key in runs[0]["figures"]:
        figures = [run["figures"][key] for run in runs]
        if any(figure is None for figure in figures):
            continue
        across = spread(figures)
        within = [run.get("spread", {}).get(key) for run in runs]
        within = [value for value in within if value is not None]
        reference = KIND.get(key.split("_")[0])
        its = reference_spread.get(reference)
        bound = max(GOAL, its) if its is not None else GOAL
        meets = across <= bound
        failed += not meets
        print(f"{key:<11} {statistics.median(figures):>8.0f} {across:>6.3f}"
              f" {statistics.median(within) if within else float('nan'):>6.3f} {reference or '-':>7}"
              f" {its if its is not None else float('nan'):>6.3f} {bound:>6.3f}  {'ok' if meets else 'MISSED'}")
    print()
    print(f"{'reference':<11} {'median':>10} {'spread':>7}  unit")
    for name, figures in references.items():
        if len(figures) >= 2:
            print(f"{name:<11} {statistics.median(figures):>10.1f} {reference_spread[name]:>7.3f}"
                  f"  {REFERENCES[name][2]}")
        else:
            print(f"{name:<11} fewer than two figures; its spread is not known")
    print(f"goal: every kernel's spread over the runs at most {GOAL} or its reference's spread,"
          " whichever is larger")
    print("met" if failed == 0 else f"missed by {failed} kernel(s)")
    if args.each:
        print_each_run(runs, references)
    return failed == 0


def print_each_run(runs, references):
    """Every run's figure over the median of its row: a run that moves as a whole shows as one
    column off on every row, a kernel of its own as one cell."""
    print()
    print("each run / median of the row")
    print(f"{'':<11} " + " ".join(f"{number:>6}" for number in range(1, len(runs) + 1)))
    rows = [(key, [run["figures"][key] for run in runs]) for key in runs[0]["figures"]]
    rows += [(name, figures) for name, figures in references.items()]
    for key, figures in rows:
        if len(figures) != len(runs) or any(figure is None for figure in figures):
            continue
        middle = statistics.median(figures)
        print(f"{key:<11} " + " ".join(f"{figure / middle:>6.3f}" for figure in figures))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--cli", default="build/stovix-cli", help="the stovix-cli to measure")
    parser.add_argument("--runs", type=int, default=5, help="runs of each (default 5)")
    parser.add_argument("--rounds", type=int, default=1, help="whole comparisons in a row (default 1)")
    parser.add_argument("--each", action="store_true",
                        help="also print every run's figures over their row's median")
    parser.add_argument("extra", nargs="*", help="options passed on to 'stovix-cli bench'")
    args = parser.parse_args()
    if args.runs < 2:
        sys.exit("--runs must be 2 or more to measure a spread")
    if args.rounds < 1:
        sys.exit("--rounds must be 1 or more")
    if not os.access(args.cli, os.X_OK):
        print(f"{args.cli} is not an executable; build it first (cmake --build build --target stovix-cli)",
              file=sys.stderr)
        return 2

    available = [name for name, (command, _, _) in REFERENCES.items() if shutil.which(command[0])]
    for name, (command, _, _) in REFERENCES.items():
        if name not in available:
            print(f"NOTE: {command[0]} is not installed (Debian: apt-get install {command[0]}); the"
                  f" {name} reference is not measured and its kernels are held to {GOAL} alone.")

    met = 0
    for round_number in range(1, args.rounds + 1):
        label = f"round {round_number}/{args.rounds}, " if args.rounds > 1 else ""
        if args.rounds > 1:
            print(f"\n== round {round_number} of {args.rounds}")
        runs, notes, references = one_round(args, available, label)
        met += report(args, runs, notes, references)
    if args.rounds > 1:
        print(f"\n{met} of {args.rounds} rounds met the goal")
    return 0 if met == args.rounds else 1


if __name__ == "__main__":
    sys.exit(main())
