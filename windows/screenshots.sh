#!/usr/bin/env bash
# make screenshots-windows: every window of talvik.exe drawn by Wine on a
# virtual screen (Xvfb), with Wine's own fonts and a Russian locale, into
# $BUILD/screenshots/windows/*.png, and again at 150 % (144 pixels per inch)
# into $BUILD/screenshots/windows/144dpi/. talvik-screenshots.exe runs the
# program on a generated base and photographs each window as it comes up,
# frame included.
# Everything else lives in $BUILD/windows:
#   shots/       a release cross-build of talvik-screenshots.exe and Talvikx.dll
#   wine-x11/    a Wine prefix of its own that draws on X (the test prefix
#                has no graphics driver), made once by windows/wine.sh
#   wine-x11-144/  the same at 144 pixels per inch
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$ROOT/windows/wine.sh"
PACKAGES=(cmake make g++-mingw-w64-x86-64-posix "${WINE_PACKAGES[@]}" locales xvfb xauth)
BUILD=$(realpath -m "${BUILD:-$ROOT/build}")
OUT=$BUILD/windows
SHOTS=$BUILD/screenshots/windows
JOBS=${JOBS:-$(nproc)}

sudo_cmd=()
[ "$(id -u)" = 0 ] || sudo_cmd=(sudo)

# The Russian locale gives Wine code page 1251, in which its MS Sans Serif
# has Cyrillic letters.
russian_locale() {
  locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$' && return
  echo "screenshots-windows: generating the ru_RU.UTF-8 locale"
  "${sudo_cmd[@]}" sed -i 's/^# *\(ru_RU\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^ru_RU\.UTF-8 UTF-8' /etc/locale.gen || echo 'ru_RU.UTF-8 UTF-8' |
    "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo_cmd[@]}" locale-gen >/dev/null
}

install_packages "${PACKAGES[@]}"
russian_locale
release_build "$OUT/shots" talvik-screenshots Talvikx
export LC_ALL=ru_RU.UTF-8
unset DISPLAY WAYLAND_DISPLAY
# photograph PREFIX DPI DIR: every window at DPI pixels per inch into DIR.
photograph() {
  local prefix=$1 dpi=$2 dir=$3
  xvfb-run -a -s '-screen 0 1280x1024x24' \
    bash -c 'source "$1" && make_wine_prefix "$2" x11 "$3"' bash "$ROOT/windows/wine.sh" \
    "$prefix" "$dpi"
  mkdir -p "$dir"
  wine_environment "$prefix"
  # Wine's output goes to a file: its services keep a pipe open.
  local log=$OUT/screenshots-$dpi.log status=0
  xvfb-run -a -s '-screen 0 1280x1024x24' \
    sh -c 'wine "$1" "$2"; code=$?; wineserver -w; exit $code' sh \
    "$OUT/shots/bin/talvik-screenshots.exe" "Z:${dir//\//\\}" >"$log" 2>&1 </dev/null || status=$?
  cat "$log"
  ls "$dir"/*.png >/dev/null 2>&1 || status=1
  return $status
}

rm -rf "$SHOTS"
photograph "$OUT/wine-x11" 96 "$SHOTS"
photograph "$OUT/wine-x11-144" 144 "$SHOTS/144dpi"
