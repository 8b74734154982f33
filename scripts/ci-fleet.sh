#!/usr/bin/env bash
# CI: the fleet burn-in playbook against this machine (connection local) with the Debian package
# of this build and a one-minute run; then checks the fleet summary, the fetched JSON and the
# metrics file (with promtool). A second play gives this machine a broken package beside a host
# that cannot be reached (a closed port on the loopback): the summary must refuse the first
# run's files and give both hosts' real reasons. Installs the package on this machine: run it
# where that is meant to happen (a CI machine), as root or as a user with sudo.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}

sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
missing=()
for p in ansible-core prometheus python3 openssh-client; do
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
local_host="localhost ansible_connection=local ansible_python_interpreter=/usr/bin/python3 $become"
echo "$local_host" >"$scratch/inventory"

fail() { echo "ci-fleet: $*" >&2; exit 1; }
results="$scratch/results"
host="$results/localhost"

ansible-playbook -i "$scratch/inventory" deploy/ansible/burn-in.yml \
  -e "stovix_package=$deb" -e stovix_duration=1m -e "stovix_results_dir=$results" | tee "$scratch/first.log"

python3 - "$results/fleet-summary.csv" "$host/results.json" <<'PY' || fail "the summary does not say localhost passed"
import csv, json, re, sys
rows = list(csv.DictReader(open(sys.argv[1], newline="")))
assert [r["host"] for r in rows] == ["localhost"], rows
row = rows[0]
assert row["result"] == "passed", row
assert row["exit_status"] == "4", row  # a one-minute run passes without a certificate
assert row["processor"], row
assert row["hours"] and row["clock_minimum_mhz"], row  # read from the results JSON
assert row["certificate"] == "", row
results = json.load(open(sys.argv[2]))
assert re.fullmatch(r"[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}", row["run_id"]), row
assert results["run_id"] == row["run_id"], (results["run_id"], row)
assert row["started_at"] == results["started_at_iso"] and row["started_at"], row
PY
grep -q '^| localhost | passed |' "$results/fleet-summary.md" || fail "fleet-summary.md lacks the host's row"
! grep -q 'ASYNC FAILED' "$scratch/first.log" || fail "a passing run was reported as ASYNC FAILED"
python3 -m json.tool "$host/results.json" >/dev/null || fail "the fetched results are not JSON"
python3 -c 'import json, sys; r = json.load(open(sys.argv[1])); assert r["cpu"] and "modules" in r' \
  "$host/results.json" || fail "the fetched results lack their keys"
promtool check metrics <"$host/stovix.prom" || fail "promtool refuses the metrics file"
grep -qx 'stovix_run_completed 1' "$host/stovix.prom" || fail "the metrics file does not show a completed run"
grep -qx 'stovix_run_planned_seconds 60' "$host/stovix.prom" || fail "the metrics file shows another testing time"
grep -qx 'stovix_run_passed 1' "$host/stovix.prom" || fail "the metrics file does not show a passed run"
grep -Eqx 'stovix_run_last_update_timestamp_seconds [1-9][0-9]*' "$host/stovix.prom" ||
  fail "the metrics file lacks the time of its last write"
run_id=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["run_id"])' "$host/results.json")
grep -q "^stovix_run_info{run_id=\"$run_id\"," "$host/stovix.prom" || fail "the metrics file does not carry the run's id"
[[ ! -e "$host/certificate.SVX" ]] || fail "a one-minute run got a certificate"
[[ ! -e "/var/cache/$(basename "$deb")" ]] || fail "the copy of the package was left in /var/cache"

# The same machine with a package that cannot be installed, so the first run's files are still
# there to fetch, and a host that refuses ssh. The play fails; the summary says why for each.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
{
  echo "$local_host"
  echo "unreachable ansible_host=127.0.0.1 ansible_port=$port ansible_connection=ssh ansible_ssh_common_args='-o ConnectTimeout=5'"
} >"$scratch/inventory"
head -c 4096 /dev/urandom >"$scratch/stovix_9.9_amd64.deb"
if ansible-playbook -i "$scratch/inventory" deploy/ansible/burn-in.yml \
  -e "stovix_package=$scratch/stovix_9.9_amd64.deb" -e stovix_duration=1m -e "stovix_results_dir=$results" \
  >"$scratch/second.log"; then
  cat "$scratch/second.log"
  fail "the play passed with a broken package and an unreachable host"
fi
python3 - "$results/fleet-summary.csv" "$run_id" <<'PY' || { cat "$scratch/second.log"; fail "the summary of the failed play is wrong"; }
import csv, sys
rows = {r["host"]: r for r in csv.DictReader(open(sys.argv[1], newline=""))}
assert sorted(rows) == ["localhost", "unreachable"], rows
stale, gone = rows["localhost"], rows["unreachable"]
for row in (stale, gone):
    assert row["result"] == "failed", row
    # No figures: the results on the host are the first run's.
    for column in ("started_at", "processor", "hours", "memory", "clock_minimum_mhz", "certificate"):
        assert row[column] == "", (column, row)
assert stale["run_id"] and stale["run_id"] != sys.argv[2], stale
assert "Install the package: non-zero return code: E: " in stale["note"], stale  # apt's own words
assert "results.json is from run %s, not this run: refused" % sys.argv[2] in stale["note"], stale
assert "stovix.prom is from run %s, not this run: refused" % sys.argv[2] in stale["note"], stale
assert "Connection refused" in gone["note"], gone  # ssh's reason
PY
[[ ! -e /var/cache/stovix_9.9_amd64.deb ]] || fail "the copy of the broken package was left in /var/cache"
echo "ci-fleet: a one-minute run passed; a broken package and an unreachable host were reported with their reasons"
