#!/usr/bin/env bash
# ./build.sh run    builds Stovix and starts it
# ./build.sh test   builds Stovix and runs every test
# ./build.sh build  builds only
# BUILD_DIR (default: build) and BUILD_TYPE (default: RelWithDebInfo) may be set.
set -euo pipefail
cd "$(dirname "$0")"
what=${1:-build}
build_dir=${BUILD_DIR:-build}

scripts/install-deps.sh
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" -DSTOVIX_WERROR=ON >/dev/null
cmake --build "$build_dir" -j2

case "$what" in
  build) ;;
  run)
    # Without a display the window cannot open: say what works instead of letting Qt abort.
    if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
      echo "No display to open the Stovix window on; in a terminal use $build_dir/stovix-cli (try: $build_dir/stovix-cli --help)." >&2
      exit 1
    fi
    exec "$build_dir/stovix" ;;
  test) exec ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j2 ;;
  *) echo "usage: $0 run|test|build" >&2; exit 2 ;;
esac
