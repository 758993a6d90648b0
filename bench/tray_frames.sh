#!/usr/bin/env bash
# Part of make bench (bench/run.sh): how alive the desktop program keeps while
# it packs one big table. Each toolkit's talvik-tray-frames packs a fresh copy
# of TABLE through the program's real windows (Qt offscreen, Win32 under
# Wine's null driver) and counts the tray icon's frames that moved on, out of
# the 150 ms frames the pack took. Prints, for each toolkit, one line:
#
#   TOOLKIT PERCENT_MEDIAN RUNS...      (each run: advanced/expected)
#
# A frame that moved on just before the pack ended may make one more than
# its time holds: the percentage is at most 100.
#
#   bench/tray_frames.sh BUILD TABLE WORK RUNS
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$1 TABLE=$2 WORK=$3 RUNS=$4
source "$ROOT/windows/wine.sh"
log() { printf '[bench] %s\n' "$*" >&2; }

# The Qt program, from the release tree; the Windows one from a release
# cross-build of its own and Talvikx.dll beside it.
install_packages cmake make g++-mingw-w64-x86-64-posix "${WINE_PACKAGES[@]}" >&2
cmake --build "$BUILD" --target talvik-tray-frames >&2
WIN=$BUILD/windows
release_build "$WIN/shots" talvik-tray-frames Talvikx >&2
(make_wine_prefix "$WIN/wine" null) >&2

# One run: the line of talvik-tray-frames as "advanced/expected".
frames_of() {
  sed -n 's/^tray-frames advanced=\([0-9]*\) expected=\([0-9]*\).*/\1\/\2/p' | tail -1
}
run_qt() {
  QT_QPA_PLATFORM=offscreen HOME="$WORK/home" "$BUILD/bin/talvik-tray-frames" "$1" 2>/dev/null |
    frames_of
}
run_win32() {
  (
    wine_environment "$WIN/wine"
    wine "$WIN/shots/bin/talvik-tray-frames.exe" "Z:${1//\//\\}" 2>/dev/null </dev/null | tr -d '\r' |
      frames_of
    wineserver -w
  )
}

for toolkit in qt win32; do
  log "tray frames during a pack of $(basename "$TABLE"), $toolkit, $RUNS runs"
  results=()
  for ((i = 0; i < RUNS; i++)); do
    rm -rf "${WORK:?}"/*
    mkdir -p "$WORK/base" "$WORK/home"
    cp "$TABLE" "$WORK/base/"
    # A pack shorter than one frame (a small table) exits 1 after its
    # figure, 0/0: that figure counts.
    result=$("run_$toolkit" "$WORK/base" || true)
    [ -n "$result" ] || { echo "bench: talvik-tray-frames ($toolkit) printed no figure" >&2; exit 1; }
    results+=("$result")
  done
  rm -rf "${WORK:?}"/*
  median=$(printf '%s\n' "${results[@]}" |
    awk -F/ '{ p = ($2 > 0) ? 100 * $1 / $2 : 0; print (p > 100) ? 100 : p }' | sort -n |
    awk '{ v[NR] = $1 } END { printf "%.0f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
  echo "$toolkit $median ${results[*]}"
done
