#!/usr/bin/env bash
# The packages of `make package`, taken as a user would take them: the .deb
# unpacked into a scratch root, its talvik-cli run on a generated base, its
# talvik started offscreen, lintian over it; the zip listed, its programs and
# splash library present, talvik.exe importing system libraries only, and
# its talvik-cli.exe run under Wine (in the private prefix of make
# test-windows).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=$(realpath -m "${BUILD:-build}")
deb=$(ls "$BUILD"/package/talvik_*_amd64.deb)
zip=$(ls "$BUILD"/package/talvik-*-win64.zip)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
say() { printf '== %s\n' "$*"; }
expect() {  # expect CODE COMMAND...: runs COMMAND, fails unless it exits CODE
  local want=$1 got=0
  shift
  "$@" || got=$?
  if [ "$got" != "$want" ]; then
    echo "package: '$*' exited $got, not $want" >&2
    exit 1
  fi
}

say "$(basename "$deb"): $(du -k "$deb" | cut -f1) KiB"
dpkg-deb -I "$deb" | sed -n '/Package:/,$p'
dpkg-deb -c "$deb"
dpkg -x "$deb" "$root/installed"
bin=$root/installed/usr/bin

say "manual pages"
# Written from talvik-cli's own help, in Russian, not as question marks.
zcat "$root/installed/usr/share/man/man1/talvik-cli.1.gz" | grep -q "проверить таблицы базы"
zcat "$root/installed/usr/share/man/man1/talvik.1.gz" | grep -q "Настольная программа"

say "talvik-cli from the package on a generated base"
"$bin/talvik-cli" --version
base=$root/base
mkdir -p "$base"
"$BUILD/bin/talvik-sample" table "$base/SC12.DBF" --bytes 40000 --count-delta 2
"$BUILD/bin/talvik-sample" table "$base/SC84.DBF" --bytes 30000 --stray 5
expect 1 "$bin/talvik-cli" check "$base"
expect 0 "$bin/talvik-cli" repair --yes "$base"
expect 0 "$bin/talvik-cli" check "$base"

say "talvik from the package, offscreen, for 5 seconds"
# Still running when the time is up (124): it started and waits for the user.
# The dynamic loader's trace shows the splash library found where the
# package put it.
HOME=$root/home XDG_CONFIG_HOME=$root/home/.config QT_QPA_PLATFORM=offscreen LD_DEBUG=files \
  expect 124 timeout 5 "$bin/talvik" 2>"$root/talvik.log"
grep -q "calling init: .*/lib/talvik/splash/libTalvikx.so" "$root/talvik.log"

say "lintian"
lintian --fail-on error --info "$deb"

say "$(basename "$zip"): $(du -k "$zip" | cut -f1) KiB"
unzip -l "$zip"
unzip -q "$zip" -d "$root/zip"
for file in talvik.exe Talvikx.dll talvik-cli.exe talvik-sample.exe ПРОЧТИ.txt; do
  [ -f "$root/zip/$file" ] || { echo "package: $file is missing from the zip" >&2; exit 1; }
done
# One static program: nothing to carry beside it but the optional splash.
imports=$(x86_64-w64-mingw32-objdump -p "$root/zip/talvik.exe" | sed -n 's/^\tDLL Name: //p')
echo "talvik.exe imports:" $imports
foreign=$(echo "$imports" | grep -viE '^(advapi32|comctl32|comdlg32|gdi32|kernel32|msimg32|msvcrt|ole32|oleaut32|shell32|user32|uxtheme)\.dll$' || true)
if [ -n "$foreign" ]; then
  echo "package: talvik.exe needs libraries Windows does not have:" $foreign >&2
  exit 1
fi
source windows/wine.sh
install_packages "${WINE_PACKAGES[@]}"
(
  unset DISPLAY WAYLAND_DISPLAY
  make_wine_prefix "$BUILD/windows/wine" null
  wine "$root/zip/talvik-cli.exe" --version </dev/null >"$root/version.txt" 2>&1
  wineserver -k 2>/dev/null || true
)
cat "$root/version.txt"
grep -q "^talvik-cli " "$root/version.txt"
say "packages: checked"
