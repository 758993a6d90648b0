#!/usr/bin/env bash
# Renders every window of the desktop program offscreen into
# $BUILD/screenshots/*.png (make screenshots).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
tool="$BUILD/bin/talvik-screenshots"
if [ ! -x "$tool" ]; then
  echo "screenshots: $tool is missing (is Qt 6 installed? run make build)" >&2
  exit 1
fi
out="$BUILD/screenshots"
rm -rf "$out"
mkdir -p "$out"
QT_QPA_PLATFORM=offscreen "$tool" "$out"
