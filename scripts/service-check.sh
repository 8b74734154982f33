#!/usr/bin/env bash
# The burn-in service under systemd, on any machine (CI machines often boot without systemd): boots
# this machine's own system in a container (systemd-nspawn over an overlay of /, so that nothing it
# writes outlives it) with systemd as its init, and there
#   - installs the stovix-cli package of the build (apt, as on a server),
#   - runs stovix-burn-in.service for one minute in its sandbox, a blocked system call ending the
#     run instead of failing quietly, with the metrics in node_exporter's textfile folder,
#   - checks while it runs that it holds only its three capabilities, no new privileges and a
#     system-call filter, and that its main thread is raised above the module threads, which never
#     run above nice 0, as documented,
#   - checks afterwards the service's result, the results JSON (a completed run that read the kernel
#     log) and the metrics file, and that writes outside its two folders are refused,
#   - checks that removing the package keeps /var/lib/stovix and purging it deletes it.
# Needs root; installs systemd-container first. Usage: service-check.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[[ $(id -u) -eq 0 ]] || exec sudo "$0" "$@"
scripts/install-deps.sh service

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$build" && cpack -G DEB -B "$scratch/debs" >/dev/null 2>&1)
mkdir "$scratch/out" "$scratch/setup"
cp "$scratch"/debs/stovix-cli_*.deb "$scratch/setup/stovix-cli.deb"

# What runs inside: the checks append their failures to /out/failures.
cat >"$scratch/setup/check.sh" <<'INSIDE'
#!/bin/bash
set -uo pipefail
exec >/out/log 2>&1
fail() { echo "FAIL: $*" | tee -a /out/failures; }
export DEBIAN_FRONTEND=noninteractive
unit=stovix-burn-in.service

# From a machine without Stovix: whatever this one has installed goes first.
apt-get purge -y -q stovix stovix-cli >/dev/null
apt-get install -y -q /setup/stovix-cli.deb || fail "apt-get install of stovix-cli failed"
# One minute.
cat >/etc/default/stovix-burn-in <<EOF
STOVIX_DURATION=1m
STOVIX_MODE=burn-in
STOVIX_CERTIFY=no
STOVIX_METRICS_FILE=/var/lib/prometheus/node-exporter/stovix.prom
EOF
mkdir -p /var/lib/prometheus/node-exporter /etc/systemd/system/$unit.d
# A call the filter blocks ends the run (SIGSYS), so that the check sees it.
printf '[Service]\nSystemCallErrorNumber=\n' >/etc/systemd/system/$unit.d/kill-on-blocked-call.conf
systemctl daemon-reload
systemctl start --no-block $unit

pid=""
for _ in $(seq 30); do pid=$(pgrep -x stovix-cli) && break; sleep 1; done
[[ -n "$pid" ]] || fail "the run did not start"
sleep 20  # past the clock measurement: the modules run
if [[ -n "$pid" ]]; then
  ps -L -o tid=,cls=,ni=,comm= -p "$pid" | tee /out/threads
  grep -E '^(CapEff|CapBnd|NoNewPrivs|Seccomp):' /proc/$pid/status | tee /out/status
  # CAP_SYS_NICE (23), CAP_SYSLOG (34), CAP_PERFMON (38)
  grep -qx $'CapEff:\t0000004400800000' /out/status || fail "the run's capabilities are not CAP_SYS_NICE CAP_SYSLOG CAP_PERFMON"
  grep -qx $'CapBnd:\t0000004400800000' /out/status || fail "the bounding set is not CAP_SYS_NICE CAP_SYSLOG CAP_PERFMON"
  grep -qx $'NoNewPrivs:\t1' /out/status || fail "the run may gain privileges"
  grep -qx $'Seccomp:\t2' /out/status || fail "the run has no system-call filter"
  main=$(awk -v pid="$pid" '$1 == pid {print $2, $3}' /out/threads)
  [[ "$main" =~ ^TS\ -[0-9]+$ ]] || fail "the main thread was not raised: $main"
  awk -v pid="$pid" '$1 != pid && ($2 == "RR" || $2 == "FF" || ($2 == "TS" && $3 + 0 < 0)) {bad = 1} END {exit bad}' \
    /out/threads || fail "a module thread runs above nice 0"
  [[ $(awk -v pid="$pid" '$1 != pid' /out/threads | wc -l) -ge 2 ]] || fail "no module threads"
fi

while [[ $(systemctl show -P ActiveState $unit) == activating ]]; do sleep 5; done
systemctl show -p Result -p ExecMainStatus $unit | tee /out/result
grep -qx 'Result=success' /out/result || fail "the service failed"
journalctl -u $unit -o cat --no-pager | tail -8
python3 - <<'PY' || fail "the results are not those of a completed run that read the kernel log"
import json, os
r = json.load(open("/var/lib/stovix/results.json"))
print({k: r[k] for k in ("completed", "passed", "ran_seconds")})
assert r["completed"] and r["passed"], r
if os.path.exists("/dev/kmsg"):
    assert r["hardware_errors"]["sources"]["kernel_log"]["available"], r["hardware_errors"]
PY
grep -qx 'stovix_run_completed 1' /var/lib/prometheus/node-exporter/stovix.prom ||
  fail "no completed run in node_exporter's folder"

# The same sandbox around a shell: where may it write?
sed -e 's|^ExecStart=.*|ExecStart=/bin/sh /setup/writes.sh|' -e 's|^StandardOutput=.*|StandardOutput=file:/run/writes|' \
  /usr/lib/systemd/system/$unit >/etc/systemd/system/stovix-writes.service
cat >/setup/writes.sh <<'EOF'
for f in /usr/x /etc/x /var/x /root/x /var/lib/stovix/x /var/lib/prometheus/node-exporter/x; do
  if touch "$f" 2>/dev/null; then echo "$f written"; else echo "$f refused"; fi
done
EOF
systemctl daemon-reload && systemctl start stovix-writes.service
cat /run/writes
[[ "$(grep -c refused /run/writes)" == 4 && "$(grep -c written /run/writes)" == 2 ]] ||
  fail "the sandbox lets other writes through than those to its two folders"

apt-get remove -y -q stovix-cli >/dev/null
[[ -e /var/lib/stovix/results.json ]] || fail "apt-get remove deleted /var/lib/stovix"
apt-get purge -y -q stovix-cli >/dev/null
[[ ! -e /var/lib/stovix ]] || fail "apt-get purge kept /var/lib/stovix"
touch /out/done
systemctl --no-block poweroff
INSIDE
chmod +x "$scratch/setup/check.sh"

# Booted to a target of its own: the basic system and the check, none of this machine's services.
unshare -m --propagation private bash -euo pipefail -s "$scratch" <<'OUTSIDE'
scratch=$1
mkdir -p "$scratch/overlay"
mount -t tmpfs tmpfs "$scratch/overlay"
mkdir "$scratch/overlay/upper" "$scratch/overlay/work" "$scratch/overlay/root"
root=$scratch/overlay/root
mount -t overlay overlay -o "lowerdir=/,upperdir=$scratch/overlay/upper,workdir=$scratch/overlay/work" "$root"
cat >"$root/etc/systemd/system/stovix-check.service" <<EOF
[Unit]
Description=The burn-in service's check
[Service]
Type=oneshot
ExecStart=/setup/check.sh
EOF
cat >"$root/etc/systemd/system/stovix-check.target" <<EOF
[Unit]
Description=The burn-in service's check
Requires=stovix-check.service
After=stovix-check.service
EOF
kmsg=()
[[ -e /dev/kmsg ]] && kmsg=(--bind-ro=/dev/kmsg)
# The console's output must be read: a console nobody reads fills up and blocks systemd.
timeout 600 systemd-nspawn -q -D "$root" -b --register=no --keep-unit --link-journal=no --private-network \
  --capability=CAP_SYSLOG,CAP_PERFMON --bind="$scratch/out:/out" --bind="$scratch/setup:/setup" "${kmsg[@]}" \
  --console=read-only -- systemd.unit=stovix-check.target </dev/null >"$scratch/out/console" 2>&1 ||
  echo "systemd-nspawn ended with status $?"
OUTSIDE

cat "$scratch/out/log" 2>/dev/null || true
if [[ -e "$scratch/out/failures" || ! -e "$scratch/out/done" ]]; then
  [[ -e "$scratch/out/done" ]] || { echo "The check did not finish; the container's console ends:"; tail -20 "$scratch/out/console"; }
  echo "service-check: the burn-in service failed its check (see above)"
  exit 1
fi
echo "service-check: the burn-in service ran its minute in its sandbox as documented"
