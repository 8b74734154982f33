#!/usr/bin/env bash
# CI: the fleet burn-in playbook against this machine (connection local) with the Debian package
# of this build and a one-minute run; then checks the fleet summary, the fetched JSON and the
# metrics file (with promtool). Installs the package on this machine: run it where that is meant
# to happen (a CI machine), as root or as a user with sudo.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}

sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
missing=()
for p in ansible-core prometheus python3; do
  [[ $(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true) == "install ok installed" ]] || missing+=("$p")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$build" && cpack -G DEB -B "$scratch/package" >/dev/null)
# The hosts get the headless package: the command line and the burn-in service, no window.
deb=$(ls "$scratch"/package/stovix-cli_*.deb)

# As root there is nothing to become (and sudo may be missing).
become=""
if [[ -z "$sudo" ]]; then become="ansible_become=false"; fi
echo "localhost ansible_connection=local ansible_python_interpreter=/usr/bin/python3 $become" >"$scratch/inventory"

results="$scratch/results"
ansible-playbook -i "$scratch/inventory" deploy/ansible/burn-in.yml \
  -e "stovix_package=$deb" -e stovix_hours=0.0167 -e "stovix_results_dir=$results"

fail() { echo "ci-fleet: $*" >&2; exit 1; }
host="$results/localhost"
python3 - "$results/fleet-summary.csv" <<'PY' || fail "the summary does not say localhost passed"
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1], newline="")))
assert [r["host"] for r in rows] == ["localhost"], rows
row = rows[0]
assert row["result"] == "passed", row
assert row["exit_status"] == "4", row  # a one-minute run passes without a certificate
assert row["processor"], row
assert row["hours"] and row["clock_minimum_mhz"], row  # read from the results JSON
assert row["certificate"] == "", row
PY
grep -q '^| localhost | passed |' "$results/fleet-summary.md" || fail "fleet-summary.md lacks the host's row"
python3 -m json.tool "$host/results.json" >/dev/null || fail "the fetched results are not JSON"
python3 -c 'import json, sys; r = json.load(open(sys.argv[1])); assert r["cpu"] and "modules" in r' \
  "$host/results.json" || fail "the fetched results lack their keys"
promtool check metrics <"$host/stovix.prom" || fail "promtool refuses the metrics file"
grep -qx 'stovix_run_completed 1' "$host/stovix.prom" || fail "the metrics file does not show a completed run"
grep -qx 'stovix_run_planned_seconds 60' "$host/stovix.prom" || fail "the metrics file shows another testing time"
grep -qx 'stovix_run_passed 1' "$host/stovix.prom" || fail "the metrics file does not show a passed run"
grep -Eqx 'stovix_run_last_update_timestamp_seconds [1-9][0-9]*' "$host/stovix.prom" ||
  fail "the metrics file lacks the time of its last write"
[[ ! -e "$host/certificate.SVX" ]] || fail "a one-minute run got a certificate"
echo "ci-fleet: the playbook passed localhost with a one-minute run; summary, JSON and metrics checked"
