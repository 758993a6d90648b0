#!/usr/bin/env bash
# make screenshots-windows: every window of talvik.exe drawn by Wine on a
# virtual screen (Xvfb), with Wine's own fonts and a Russian locale, into
# $BUILD/screenshots/windows/*.png. talvik-screenshots.exe runs the program
# on a generated base and photographs each window as it comes up, frame
# included.
# Everything else lives in $BUILD/windows:
#   shots/       a release cross-build of talvik-screenshots.exe and Talvikx.dll
#   wine-x11/    a Wine prefix of its own that draws on X (the test prefix
#                has no graphics driver), made once
set -euo pipefail

PACKAGES=(cmake make g++-mingw-w64-x86-64-posix wine64 wine fonts-wine locales xvfb xauth)
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$(realpath -m "${BUILD:-$ROOT/build}")
OUT=$BUILD/windows
SHOTS=$BUILD/screenshots/windows
JOBS=${JOBS:-$(nproc)}

sudo_cmd=()
[ "$(id -u)" = 0 ] || sudo_cmd=(sudo)

install_missing() {
  local missing=() p
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
  done
  ((${#missing[@]} == 0)) && return
  echo "screenshots-windows: installing ${missing[*]}"
  local apt=("${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
  "${apt[@]}" update -q
  "${apt[@]}" install -y -q --no-install-recommends "${missing[@]}"
}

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

build() {
  cmake -S "$ROOT" -B "$OUT/shots" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DTALVIK_BUILD_TESTS=OFF >/dev/null
  cmake --build "$OUT/shots" -j "$JOBS" --target talvik-screenshots Talvikx
}

# Wine's own fonts copied into the prefix (Wine 8 does not find Debian's
# where they are installed); windows placed where the program puts them,
# without waiting for a window manager; no crash dialog.
make_prefix() {
  export WINEPREFIX=$OUT/wine-x11 WINEARCH=win64 WINEDEBUG=-all
  export WINEDLLOVERRIDES='mscoree,mshtml='
  mkdir -p "$WINEPREFIX"
  [ -f "$WINEPREFIX/.talvik-ready" ] && return
  wineboot -i >/dev/null 2>&1 </dev/null
  mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
  cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 </dev/null
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
    >/dev/null 2>&1 </dev/null
  wineserver -w
  touch "$WINEPREFIX/.talvik-ready"
}

install_missing
russian_locale
build
export LC_ALL=ru_RU.UTF-8
unset DISPLAY WAYLAND_DISPLAY
xvfb-run -a -s '-screen 0 1280x1024x24' bash -c "$(declare -f make_prefix); OUT='$OUT'; make_prefix"
rm -rf "$SHOTS"
mkdir -p "$SHOTS"
export WINEPREFIX=$OUT/wine-x11 WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
# Wine's output goes to a file: its services keep a pipe open.
log=$OUT/screenshots.log
status=0
xvfb-run -a -s '-screen 0 1280x1024x24' \
  sh -c 'wine "$1" "$2"; code=$?; wineserver -w; exit $code' sh \
  "$OUT/shots/bin/talvik-screenshots.exe" "Z:${SHOTS//\//\\}" >"$log" 2>&1 </dev/null || status=$?
cat "$log"
ls "$SHOTS"/*.png >/dev/null 2>&1 || status=1
exit $status
