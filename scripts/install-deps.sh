#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and test Stovix.
# Does nothing when every package is already there.
# Usage: install-deps.sh [fuzz|smoke|format|metrics|unit|service]
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libssl-dev
  fonts-dejavu-core
  dpkg-dev desktop-file-utils man-db
  python3
  poppler-utils
)

# `install-deps.sh fuzz` adds clang and libFuzzer, for the fuzz targets that CI runs;
# `install-deps.sh smoke` a virtual screen, a window manager, synthetic input and screenshots, for
# the window's smoke test (scripts/gui-smoke.sh); `install-deps.sh format` clang-format, for the
# format gate; `install-deps.sh metrics` promtool (Debian ships it in prometheus), for the metrics
# gate; `install-deps.sh unit` systemd-analyze, for the unit gate; `install-deps.sh service`
# systemd-nspawn, for the service gate (scripts/service-check.sh).
case "${1:-}" in
  fuzz) packages+=(clang libclang-rt-14-dev) ;;
  smoke) packages+=(xvfb openbox xdotool x11-utils imagemagick) ;;
  format) packages+=(clang-format-14) ;;
  metrics) packages+=(prometheus) ;;
  unit) packages+=(systemd) ;;
  service) packages+=(systemd systemd-container) ;;
esac

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
