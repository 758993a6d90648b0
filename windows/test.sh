#!/usr/bin/env bash
# make test-windows: cross-builds the engine, the workflow and their test
# suites for 64-bit Windows (MinGW-w64, linked -static) and runs every suite
# under Wine. Everything lives in $BUILD/windows:
#   googletest/, deps/   GoogleTest from /usr/src/googletest, built once
#   build/               the project, without the desktop program (that one
#                        needs Qt for Windows, which this build does not have)
#   wine/                a private Wine prefix, made once
# The prefix's Wine server runs for the length of the script and is stopped
# at its end, whatever happens. Exits non-zero when anything fails.
set -euo pipefail

# The suites run under Wine: one test executable each, in build/tests.
# A new layer's suite is one more line here.
SUITES=(
  talvik_engine_tests
  talvik_workflow_tests
)

PACKAGES=(cmake make googletest g++-mingw-w64-x86-64-posix wine64 wine)
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
TOOLCHAIN=$ROOT/cmake/mingw-w64-x86_64.cmake
BUILD=$(realpath -m "${BUILD:-$ROOT/build}")
OUT=$BUILD/windows
JOBS=${JOBS:-$(nproc)}
started=$SECONDS

say() { printf '== [%d s] %s\n' $((SECONDS - started)) "$*"; }

install_missing() {
  local missing=() p
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
  done
  ((${#missing[@]} == 0)) && return
  say "installing ${missing[*]}"
  local sudo=()
  [ "$(id -u)" = 0 ] || sudo=(sudo)
  local apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
  "${apt[@]}" update -q
  "${apt[@]}" install -y -q --no-install-recommends "${missing[@]}"
}

build_googletest() {
  local prefix=$OUT/deps
  [ -f "$prefix/lib/cmake/GTest/GTestConfig.cmake" ] && return
  say "GoogleTest for Windows"
  # No optimisation and no gmock (no suite uses it): the quickest build.
  cmake -S /usr/src/googletest -B "$OUT/googletest" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE= -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
  cmake --build "$OUT/googletest" -j "$JOBS"
  cmake --install "$OUT/googletest" >/dev/null
}

# The Wine server first, then the prefix: with the server already up, no
# Wine program waits seconds for one to start.
start_wine() {
  export WINEPREFIX=$OUT/wine WINEARCH=win64 WINEDEBUG=-all
  # No Mono or Gecko installers, and no windows at all: the tests are console
  # programs.
  export WINEDLLOVERRIDES='mscoree,mshtml='
  unset DISPLAY WAYLAND_DISPLAY
  mkdir -p "$WINEPREFIX"
  wineserver -k 2>/dev/null || true
  wineserver -p
  trap 'wineserver -k 2>/dev/null || true' EXIT
  if [ ! -f "$WINEPREFIX/.talvik-ready" ]; then
    say "Wine prefix"
    wineboot -i
    touch "$WINEPREFIX/.talvik-ready"
  fi
}

build_project() {
  say "cross-build (${SUITES[*]})"
  cmake -S "$ROOT" -B "$OUT/build" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Debug \
    -DTALVIK_BUILD_UI=OFF -DTALVIK_WERROR=ON -DGTest_DIR="$OUT/deps/lib/cmake/GTest" \
    -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=env;WINEPREFIX=$OUT/wine;WINEDEBUG=-all;wine" >/dev/null
  cmake --build "$OUT/build" -j "$JOBS" --target "${SUITES[@]}"
}

# Each suite runs as one Wine process. Its output goes to a file, not a pipe:
# the Wine services that the first program starts inherit its standard
# handles and outlive it, and would hold a pipe open.
run_suites() {
  local suite log failed=() ran passed skipped
  local total_passed=0 total_failed=0 total_skipped=0
  for suite in "${SUITES[@]}"; do
    say "$suite under Wine"
    log=$OUT/$suite.log
    if ! timeout 900 wine "$OUT/build/tests/$suite.exe" --gtest_brief=1 --gtest_color=no >"$log" 2>&1 </dev/null; then
      failed+=("$suite")
    fi
    cat "$log"
    ran=$(sed -n 's/^\[==========\] \([0-9]*\) tests\? from .* ran\..*/\1/p' "$log")
    passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$log")
    skipped=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\?[.,].*/\1/p' "$log")
    total_passed=$((total_passed + ${passed:-0}))
    total_skipped=$((total_skipped + ${skipped:-0}))
    total_failed=$((total_failed + ${ran:-0} - ${passed:-0} - ${skipped:-0}))
  done
  # A suite that crashed or hung printed no count of its own: it counts one.
  ((${#failed[@]} > total_failed)) && total_failed=${#failed[@]}
  echo "test-windows: $((SECONDS - started)) s"
  ((${#failed[@]} == 0)) || echo "test-windows: failed: ${failed[*]}" >&2
  echo "windows: $total_passed passed, $total_failed failed, $total_skipped skipped"
  ((${#failed[@]} == 0))
}

install_missing
mkdir -p "$OUT"
build_googletest
build_project
start_wine
run_suites
