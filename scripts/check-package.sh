#!/usr/bin/env bash
# Builds the two Debian packages from a build folder, unpacks each into a scratch root and checks
# what each holds and depends on, and that their pieces work from there:
#   stovix-cli  the command line, the burn-in service and their manual page: no library at all
#   stovix      the window: stovix-cli of the same version and the Qt libraries
set -euo pipefail
build=${1:?usage: check-package.sh BUILD_DIR}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "$*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$scratch/out" >/dev/null)
debs=$(cd "$scratch/out" && ls -- *.deb | LC_ALL=C sort | tr '\n' ' ')
[[ "$debs" =~ ^stovix-cli_[^_]+_amd64\.deb\ stovix_[^_]+_amd64\.deb\ $ ]] ||
  fail "cpack made other packages than stovix and stovix-cli: $debs"
cli=$(ls "$scratch"/out/stovix-cli_*.deb)
gui=$(ls "$scratch"/out/stovix_*.deb)
dpkg -x "$cli" "$scratch/cli"
dpkg -x "$gui" "$scratch/gui"
mkdir "$scratch/both"
dpkg -x "$cli" "$scratch/both"
dpkg -x "$gui" "$scratch/both"

# Every file in the package it belongs to, and nowhere else.
cli_files=(
  etc/default/stovix-burn-in
  usr/bin/stovix-cli
  usr/lib/systemd/system/stovix-burn-in.service
  usr/libexec/stovix/stovix-burn-in
  usr/share/doc/stovix-cli/LICENSE
  usr/share/doc/stovix-cli/README.md
  usr/share/doc/stovix-cli/copyright
  usr/share/man/man1/stovix-cli.1.gz
)
gui_files=(
  usr/bin/stovix
  usr/share/applications/stovix.desktop
  usr/share/doc/stovix/copyright
  usr/share/doc/stovix/user-guide.html
  usr/share/icons/hicolor/256x256/apps/stovix.png
  usr/share/icons/hicolor/48x48/apps/stovix.png
  usr/share/icons/hicolor/scalable/apps/stovix.svg
  usr/share/man/man1/stovix.1.gz
)
files_of() { (cd "$1" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort); }
expected_cli=$(printf '%s\n' "${cli_files[@]}" | LC_ALL=C sort)
expected_gui=$(printf '%s\n' "${gui_files[@]}" | LC_ALL=C sort)
diff <(echo "$expected_cli") <(files_of "$scratch/cli") >&2 || fail "stovix-cli holds other files than expected (diff above)"
diff <(echo "$expected_gui") <(files_of "$scratch/gui") >&2 || fail "stovix holds other files than expected (diff above)"

# Dependencies. The command line is linked statically: no program interpreter, no shared library,
# and nothing graphical (or any other library) in its package's Depends.
version=$(dpkg-deb -f "$cli" Version)
[[ "$(dpkg-deb -f "$gui" Version)" == "$version" ]] || fail "the two packages have different versions"
cli_depends=$(dpkg-deb -f "$cli" Depends)
gui_depends=$(dpkg-deb -f "$gui" Depends)
if grep -Eiq '(^|[ ,|])lib' <<<"$cli_depends"; then fail "stovix-cli depends on a library: $cli_depends"; fi
if readelf -lW "$scratch/cli/usr/bin/stovix-cli" | grep -q INTERP ||
  readelf -dW "$scratch/cli/usr/bin/stovix-cli" | grep -q NEEDED; then
  fail "usr/bin/stovix-cli is linked dynamically"
fi
[[ "$gui_depends" == *"stovix-cli (= $version)"* ]] || fail "stovix does not depend on stovix-cli (= $version): $gui_depends"
for lib in libqt6widgets6 libqt6printsupport6 libqt6svg6 libqt6gui6 libqt6core6; do
  [[ "$gui_depends" == *"$lib"* ]] || fail "stovix's Depends lacks $lib: $gui_depends"
done

# The burn-in service's pieces, and the scripts that keep systemd informed and purge its results.
dpkg-deb --info "$cli" conffiles | grep -qx /etc/default/stovix-burn-in ||
  fail "the burn-in settings are not a configuration file"
exec_start=$(sed -n 's/^ExecStart=//p' "$scratch/cli/usr/lib/systemd/system/stovix-burn-in.service")
[[ -x "$scratch/cli$exec_start" ]] || fail "the unit starts $exec_start, which the package lacks or cannot run"
dpkg-deb -e "$cli" "$scratch/cli-control"
for script in postinst prerm postrm; do
  [[ -x "$scratch/cli-control/$script" ]] || fail "stovix-cli has no executable $script"
  sh -n "$scratch/cli-control/$script" || fail "stovix-cli's $script is not a valid shell script"
done
grep -q 'rm -rf /var/lib/stovix' "$scratch/cli-control/postrm" || fail "a purge of stovix-cli keeps /var/lib/stovix"

desktop-file-validate "$scratch/gui/usr/share/applications/stovix.desktop"

# Programs without debug symbols or symbol table (those stay in the build tree), and neither takes
# module faults from the environment: that is the test build of the command line, never installed.
for program in cli/usr/bin/stovix-cli gui/usr/bin/stovix; do
  sections=$(readelf -S --wide "$scratch/$program")
  if grep -Eq '\.(debug_info|symtab)\b' <<<"$sections"; then fail "$program is not stripped"; fi
  if grep -q STOVIX_CLI_TEST_HOOKS "$scratch/$program"; then fail "$program reads the test hooks variable"; fi
done

# Manual pages: gzipped, they render, and every page of ours their SEE ALSO names is in one of the
# packages.
for page in "$scratch"/both/usr/share/man/man1/*.1.gz; do
  gzip -t "$page" || fail "$page is not gzipped"
  name=$(basename "$page" .1.gz)
  rendered=$(man -l "$page" 2>&1)
  grep -q "$name" <<<"$rendered" || fail "man page $name does not render"
  for seen in $(zcat "$page" | sed -n '/^\.SH SEE ALSO/,/^\.SH/p' | sed -n 's/^\.BR \(stovix[^ ]*\) (\([0-9]\)).*/\1.\2/p'); do
    section=${seen##*.}
    [[ -e "$scratch/both/usr/share/man/man$section/$seen.gz" ]] || fail "$name(1) names $seen, which neither package holds"
  done
done
for doc in stovix stovix-cli; do
  grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$scratch/both/usr/share/doc/$doc/copyright" || fail "doc/$doc/copyright is not in Debian's format"
done
"$scratch/cli/usr/bin/stovix-cli" --help | grep -q "Usage: stovix-cli"
echo "packages ok: $(basename "$cli") (Depends: $cli_depends); $(basename "$gui") (Depends: $gui_depends)"
