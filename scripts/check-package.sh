#!/usr/bin/env bash
# Builds the Debian package from a build folder, unpacks it into a scratch root and checks that
# it holds what an installed desktop program needs and that its pieces work from there.
set -euo pipefail
build=${1:?usage: check-package.sh BUILD_DIR}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

(cd "$build" && cpack -G DEB -B "$scratch/out" >/dev/null)
deb=$(ls "$scratch"/out/stovix_*.deb)
dpkg -x "$deb" "$scratch/root"

expected=(
  usr/bin/stovix
  usr/bin/stovix-cli
  usr/share/applications/stovix.desktop
  usr/share/icons/hicolor/scalable/apps/stovix.svg
  usr/share/icons/hicolor/48x48/apps/stovix.png
  usr/share/icons/hicolor/256x256/apps/stovix.png
  usr/share/man/man1/stovix.1.gz
  usr/share/man/man1/stovix-cli.1.gz
  usr/share/doc/stovix/README.md
  usr/share/doc/stovix/LICENSE
  usr/lib/systemd/system/stovix-burn-in.service
  usr/libexec/stovix/stovix-burn-in
  etc/default/stovix-burn-in
  usr/share/doc/stovix/copyright
  usr/share/doc/stovix/user-guide.html
)
for f in "${expected[@]}"; do
  [[ -e "$scratch/root/$f" ]] || { echo "missing from the package: $f"; exit 1; }
done

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6printsupport6 libqt6svg6 libqt6gui6 libqt6core6; do
  [[ "$depends" == *"$lib"* ]] || { echo "Depends lacks $lib: $depends"; exit 1; }
done

dpkg-deb --info "$deb" conffiles | grep -qx /etc/default/stovix-burn-in ||
  { echo "the burn-in settings are not a configuration file"; exit 1; }
[[ -x "$scratch/root/usr/libexec/stovix/stovix-burn-in" ]] || { echo "the burn-in wrapper is not executable"; exit 1; }

desktop-file-validate "$scratch/root/usr/share/applications/stovix.desktop"

# Programs without debug symbols or symbol table: those stay in the build tree.
for program in stovix stovix-cli; do
  sections=$(readelf -S --wide "$scratch/root/usr/bin/$program")
  if grep -Eq '\.(debug_info|symtab)\b' <<<"$sections"; then
    echo "usr/bin/$program is not stripped"; exit 1
  fi
done

# Only the two programs, and neither takes module faults from the environment: that is the test
# build of the command line, which is never installed.
programs=$(cd "$scratch/root/usr/bin" && ls)
[[ "$programs" == $'stovix\nstovix-cli' ]] || { echo "usr/bin holds more than the programs: $programs"; exit 1; }
for program in stovix stovix-cli; do
  if grep -q STOVIX_CLI_TEST_HOOKS "$scratch/root/usr/bin/$program"; then
    echo "usr/bin/$program reads the test hooks variable"; exit 1
  fi
done

# Manual pages: gzipped, they render, and every page their SEE ALSO names is in the package.
for page in "$scratch"/root/usr/share/man/man1/*.1.gz; do
  gzip -t "$page" || { echo "$page is not gzipped"; exit 1; }
  name=$(basename "$page" .1.gz)
  rendered=$(man -l "$page" 2>&1)
  grep -q "$name" <<<"$rendered" || { echo "man page $name does not render"; exit 1; }
  for seen in $(zcat "$page" | sed -n '/^\.SH SEE ALSO/,/^\.SH/p' | sed -n 's/^\.BR \([^ ]*\) (\([0-9]\)).*/\1.\2/p'); do
    section=${seen##*.}
    [[ -e "$scratch/root/usr/share/man/man$section/$seen.gz" ]] || { echo "$name(1) names $seen, which the package lacks"; exit 1; }
  done
done
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$scratch/root/usr/share/doc/stovix/copyright" || { echo "copyright is not in Debian's format"; exit 1; }
"$scratch/root/usr/bin/stovix-cli" --help | grep -q "Usage: stovix-cli"
echo "package ok: $(basename "$deb"), Depends: $depends"
