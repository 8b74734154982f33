#!/usr/bin/env bash
# The quality gates beyond the test command, one per argument:
#   asan  the unit and command-line tests under the address and undefined-behaviour sanitizers
#   tsan  the unit tests, a short burn-in diagnose and a bench under the thread sanitizer
#   fuzz  one minute of every fuzz target (installs clang first)
#   format every C++ file as .clang-format lays it out (clang-format 14, installed first)
#   smoke the window used with the keyboard on a virtual screen (scripts/gui-smoke.sh; installs
#         Xvfb, openbox and xdotool first), with its log and screenshots in build/gui-smoke
#   metrics a run's metrics file through `promtool check metrics`, and the alert rules in
#         deploy/prometheus through `promtool check rules` and their tests (installs promtool first)
#   unit  the burn-in service's unit as the stovix-cli package installs it: systemd-analyze verify,
#         and its sandbox scored by systemd-analyze security (fails above 5.0)
#   service the burn-in service run for a minute by systemd in a container of this machine's own
#         system (scripts/service-check.sh; root; installs systemd-container first)
# A failed step, a sanitizer report or a fuzz finding ends the script with a non-zero status.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

# The runs keep their settings and log in a scratch folder.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export STOVIX_DRIVE_C="$scratch/drive-c" STOVIX_CONFIG_DIR="$scratch/config"

# A run may end with 0 (passed) or 3 (a module short of a whole pass in the short time: sanitized
# code is slow); anything else, a sanitizer's exit code among them, fails the gate.
run_may_stop_short() {
  local status=0
  "$@" || status=$?
  [[ $status -eq 0 || $status -eq 3 ]] || { echo "exit status $status: $*"; return 1; }
}

asan() {
  cmake --preset asan-ubsan >/dev/null
  cmake --build --preset asan-ubsan
  ctest --preset asan-ubsan
}

tsan() {
  cmake --preset tsan >/dev/null
  cmake --build --preset tsan
  # GCC 12's thread sanitizer cannot map its shadow memory on kernels with more address
  # randomisation; the classic layout always works.
  local run=(env TSAN_OPTIONS="halt_on_error=1 exitcode=66" setarch "$(uname -m)" -R)
  "${run[@]}" ctest --preset tsan
  run_may_stop_short "${run[@]}" build-tsan/stovix-cli diagnose --mode burn-in --minutes 1 --json >"$scratch/diagnose.json"
  python3 -m json.tool "$scratch/diagnose.json" >/dev/null
  "${run[@]}" build-tsan/stovix-cli bench --sets int,fp,mem --precision 1 --json >"$scratch/bench.json"
  python3 -m json.tool "$scratch/bench.json" >/dev/null
}

format() {
  scripts/install-deps.sh format
  git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format-14 --dry-run --Werror
}

fuzz() {
  scripts/install-deps.sh fuzz
  if ! command -v clang++ >/dev/null; then
    echo "clang++ could not be installed: fuzz targets skipped"
    return 0
  fi
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz
  # Crash files land in the scratch folder; new inputs go to a scratch corpus, seeds are read only.
  one() {
    local target=$1 dict=$2; shift 2
    mkdir -p "$scratch/$target"
    (cd "$scratch" && "$root/build-fuzz/fuzz/$target" -max_total_time=60 -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 ${dict:+"-dict=$root/$dict"} "$scratch/$target" "$@")
  }
  one certificate_fuzz "" "$root/fuzz/corpus/certificate"
  one settings_fuzz fuzz/settings.dict "$root/fuzz/corpus/settings"
  one cpuid_dump_fuzz fuzz/cpuid_dump.dict "$root/tests/data/cpuid"
}

smoke() {
  scripts/install-deps.sh smoke
  [[ -x build/stovix ]] || ./build.sh build
  # Two minutes at most, whatever the window does.
  timeout 120 scripts/gui-smoke.sh build build/gui-smoke
}

metrics() {
  scripts/install-deps.sh metrics
  [[ -x build/stovix-cli ]] || ./build.sh build
  run_may_stop_short build/stovix-cli diagnose --minutes 0 --mode smart --metrics-file "$scratch/stovix.prom" >/dev/null
  promtool check metrics <"$scratch/stovix.prom"
  promtool check rules deploy/prometheus/stovix-rules.yml
  (cd deploy/prometheus && promtool test rules stovix-rules.test.yml)
}

unit() {
  scripts/install-deps.sh unit
  [[ -x build/stovix-cli ]] || ./build.sh build
  # What the package installs, beside systemd's own units (verify wants the targets the unit is
  # ordered after); the manual page the unit names is looked up there too.
  local root="$scratch/unit-root" unit=stovix-burn-in.service
  mkdir -p "$root/usr/lib/systemd/system"
  cp -a /usr/lib/systemd/system/. "$root/usr/lib/systemd/system/"
  DESTDIR="$root" cmake --install build --component cli --prefix /usr >/dev/null
  # verify reports a value it cannot parse but still succeeds: any message fails the gate.
  local said
  said=$(MANPATH="$root/usr/share/man" systemd-analyze verify --root="$root" $unit 2>&1) || { echo "$said"; return 1; }
  [[ -z "$said" ]] || { echo "$said"; echo "systemd-analyze verify finds fault with the unit"; return 1; }
  # The exposure score runs from 0 (locked down) to 10; --threshold counts in tenths.
  systemd-analyze security --offline=true --root="$root" --threshold=50 --no-pager $unit |
    grep -E '^(✗|→)' || { echo "the unit's exposure is above 5.0 (list above)"; return 1; }
}

service() {
  [[ -x build/stovix-cli ]] || ./build.sh build
  scripts/service-check.sh build
}

for gate in "$@"; do
  case "$gate" in
    asan|tsan|fuzz|smoke|format|metrics|unit|service) printf '\n== gate: %s\n' "$gate"; "$gate" ;;
    *) echo "usage: $0 asan|tsan|fuzz|smoke|format|metrics|unit|service ..." >&2; exit 2 ;;
  esac
done
