#!/usr/bin/env bash
# The window as a person uses it, with real keyboard input on a virtual screen under a window
# manager (Xvfb, openbox, xdotool): the first start, Run, Stop, the results (closed, then shown
# again with the chart enlarged), Enter and Escape in the hours field of the Options tab, and Exit.
# Each step is checked from outside (its window appears or goes, the log file, the saved
# settings) and photographed; the log and the screenshots are left in OUT.
#
# Usage: scripts/gui-smoke.sh [BUILD_DIR [OUT]]   (defaults: build, BUILD_DIR/gui-smoke)
# Needs xvfb, openbox, xdotool, x11-utils and imagemagick: scripts/install-deps.sh smoke.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-$build/gui-smoke}
program=$PWD/$build/stovix
[[ -x "$program" ]] || { echo "gui-smoke: $program is not built" >&2; exit 2; }
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
log="$out/smoke.log"
scratch=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' TERM INT  # a time limit ending the script still clears up

say() { printf '%s %s\n' "$(date +%T)" "$*" | tee -a "$log"; }
fail() { say "FAILED: $*"; shot failure; exit 1; }
shot() { import -window root "$out/$1.png" 2>>"$log" && say "screenshot $1.png"; }
# Waits up to 20 seconds for a window whose name matches; prints its id.
window() { timeout 20 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -1; }
gone() {
  local i
  for i in $(seq 100); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.2
  done
  return 1
}
keys() { xdotool key --delay 80 "$@"; sleep 0.4; }

# A screen of its own: Xvfb picks a free display number and says which.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" 2>>"$log" &
pids+=($!)
for _ in $(seq 100); do [[ -s "$scratch/display" ]] && break; sleep 0.1; done
[[ -s "$scratch/display" ]] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$scratch/display")"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE
openbox >>"$log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
say "screen $DISPLAY with openbox"

export STOVIX_DRIVE_C="$scratch/drive-c" STOVIX_CONFIG_DIR="$scratch/config"
"$program" >>"$log" 2>&1 &
stovix=$!
pids+=($stovix)

# First start: no settings yet; the box says so and Enter closes it.
box=$(window '^Stovix$') || true
[[ -n "$box" ]] || fail "the first start's box did not come"
shot 01-first-start
keys Return
main=$(window '^Stovix Pro 3.3 \(Lite Edition\)$') || true
[[ -n "$main" ]] || fail "the main window did not come"
xdotool windowactivate --sync "$main" 2>/dev/null || true
sleep 2.5  # the splash ends
shot 02-main-window

# Options, Testing Modules, the hours box: "2", Enter, Escape. The program goes on.
keys alt+o
keys Tab Tab Tab Tab Down  # Log, Help, Exit, the tree; Testing Modules
keys Tab Tab Tab           # Smart detect, the time choices, the hours box
keys ctrl+a 2 Return Escape
shot 03-hours-typed
xdotool search --onlyvisible --name '^Stovix Pro 3.3 \(Lite Edition\)$' >/dev/null || fail "Enter or Escape in a field ended the program"
say "Enter and Escape in the hours box left the window open"

# Run for a few seconds, then Stop: the results come.
keys alt+d alt+r
sleep 7
shot 04-running
keys alt+s
results=$(window '^Diagnostic Results\.\.\.$') || true
[[ -n "$results" ]] || fail "Stop showed no results"
shot 05-results
keys Return
gone '^Diagnostic Results\.\.\.$' || fail "OK did not close the results"

# The results once more from the Diagnostic tab, and the chart enlarged.
keys alt+e
results=$(window '^Diagnostic Results\.\.\.$') || true
[[ -n "$results" ]] || fail "the Results button showed nothing"
shot 06-results-again
keys alt+h
chart=$(window '^Chart of the run$') || true
[[ -n "$chart" ]] || fail "the chart did not open"
shot 07-chart
keys Escape
gone '^Chart of the run$' || fail "Escape did not close the chart"
keys Escape
gone '^Diagnostic Results\.\.\.$' || fail "Escape did not close the results"

# Exit: the program ends by itself, saves its settings and logs its end.
keys alt+x
for _ in $(seq 100); do kill -0 "$stovix" 2>/dev/null || break; sleep 0.2; done
kill -0 "$stovix" 2>/dev/null && fail "Exit did not end the program"
status=0
wait "$stovix" || status=$?
[[ $status -eq 0 ]] || fail "the program ended with status $status"
logfile="$STOVIX_DRIVE_C/SVX.Log"
cp "$logfile" "$out/SVX.Log"
grep -q 'Diagnostic has started' "$logfile" || fail "the log has no run"
grep -q 'Diagnostic has ended' "$logfile" || fail "the log has no end of the run"
tail -n 2 "$logfile" | grep -q '\* Ended at ' || fail "the log does not end with the end banner"
grep -q '"TimeManualHrs"=hex:02,00,00,00' "$STOVIX_CONFIG_DIR/registry.reg" || fail "the typed hours were not kept"
say "passed: first start, run, stop, results twice, chart, Enter and Escape in a field, exit"
