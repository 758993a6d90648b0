#!/usr/bin/env bash
# make test-windows: cross-builds the engine, the workflow, the registry
# reader, the window rules of the desktop program (ui/common), talvik-cli and
# their test suites for 64-bit Windows (MinGW-w64, linked -static), runs
# every suite under Wine, then runs talvik-cli.exe and the Linux talvik-cli
# on the same generated base and compares what they print and leave.
# Everything lives in $BUILD/windows:
#   googletest/, deps/   GoogleTest from /usr/src/googletest, built once
#   build/               the project with the Win32 desktop program (the Qt
#                        layer leaves itself out: this build has no Qt)
#   host/                talvik-cli and talvik-sample for Linux, to compare with
#   wine/                a private Wine prefix (windows/wine.sh), made once
#   compare/             the bases of the comparison, left for a look
# The prefix's Wine server runs for the length of the script and is stopped
# at its end, whatever happens. Exits non-zero when anything fails.
set -euo pipefail

# The suites run under Wine: one test executable each, in build/tests.
# A new layer's suite is one more line here.
SUITES=(
  talvik_engine_tests
  talvik_workflow_tests
  talvik_registry_tests
  talvik_ui_common_tests
  talvik_ui_win32_tests
  talvik_cli_tests
)

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$ROOT/windows/wine.sh"
PACKAGES=(cmake make g++ googletest g++-mingw-w64-x86-64-posix "${WINE_PACKAGES[@]}")
TOOLCHAIN=$ROOT/cmake/mingw-w64-x86_64.cmake
BUILD=$(realpath -m "${BUILD:-$ROOT/build}")
OUT=$BUILD/windows
JOBS=${JOBS:-$(nproc)}
started=$SECONDS

say() { printf '== [%d s] %s\n' $((SECONDS - started)) "$*"; }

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

# The prefix with Wine's null graphics driver, then one Wine server for the
# whole run: with the server already up, no Wine program waits seconds for
# one to start.
start_wine() {
  # Wine reads the arguments it passes on in the locale's character set:
  # UTF-8, for the Cyrillic names of the comparison.
  export LC_ALL=C.UTF-8
  unset DISPLAY WAYLAND_DISPLAY
  say "Wine prefix"
  make_wine_prefix "$OUT/wine" null
  wineserver -p
  trap 'wineserver -k 2>/dev/null || true' EXIT
  # The registry tests make HKCU\Software\1C\1Cv7 only where it is missing
  # and delete it when done; a run that was killed may have left it.
  wine reg delete 'HKCU\Software\1C' /f >/dev/null 2>&1 </dev/null || true
}

build_project() {
  say "cross-build (${SUITES[*]})"
  cmake -S "$ROOT" -B "$OUT/build" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Debug \
    -DTALVIK_WERROR=ON -DTALVIK_FAULT_SEAM=ON -DGTest_DIR="$OUT/deps/lib/cmake/GTest" \
    -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=env;WINEPREFIX=$OUT/wine;WINEDEBUG=-all;wine" >/dev/null
  # The desktop program and its splash library too, so that a link failure
  # shows here.
  cmake --build "$OUT/build" -j "$JOBS" --target "${SUITES[@]}" talvik-cli talvik-sample talvik \
    Talvikx
  say "talvik.exe: $(stat -c %s "$OUT/build/bin/talvik.exe") bytes (Debug, not stripped)," \
    "Talvikx.dll: $(stat -c %s "$OUT/build/bin/Talvikx.dll") bytes"
}

# The Linux programs that talvik-cli.exe is compared with.
build_host() {
  say "talvik-cli for Linux"
  cmake -S "$ROOT" -B "$OUT/host" -DCMAKE_BUILD_TYPE=Release -DTALVIK_BUILD_UI=OFF \
    -DTALVIK_BUILD_TESTS=OFF -DTALVIK_WERROR=OFF >/dev/null
  cmake --build "$OUT/host" -j "$JOBS" --target talvik-cli talvik-sample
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
  ((${#failed[@]} == 0)) || echo "test-windows: failed: ${failed[*]}" >&2
  summary="windows: $total_passed passed, $total_failed failed, $total_skipped skipped"
  ((${#failed[@]} == 0))
}

# A Windows path of a Linux one, through Wine's drive Z:, which is "/".
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# `text` with the base directory `dir` (as the program was given it, with
# separator `sep`) written BASE, quoted for the platform's shell or not
# ('BASE' on Linux, "BASE" on Windows), and "\r\n" as "\n".
normalised() {
  DIR=$1 SEP=$2 perl -pe '
    BEGIN { ($json = $ENV{DIR}) =~ s/\\/\\\\/g }
    s/\Q$ENV{DIR}$ENV{SEP}\E/BASE\//g; s/\Q$json\E/BASE/g; s/\Q$ENV{DIR}\E/BASE/g; s/\r\n/\n/g;
    s/\x27BASE\x27/BASE/g; s/\\?"BASE\\?"/BASE/g'
}

# The same base through both builds: each command's stdout, stderr and exit
# code from talvik-cli.exe under Wine must be the Linux talvik-cli's, base
# directory aside, and the two bases must end with the same bytes. Each
# generator writes its own copy, which must be the same to begin with.
compare_with_linux() {
  say "talvik-cli.exe against the Linux build"
  local work=$OUT/compare
  local linux_dir="$work/linux/База «1»" windows_dir="$work/windows/База «1»"
  local win_dir
  win_dir=$(windows_path "$windows_dir")
  rm -rf "$work"
  mkdir -p "$work/linux" "$work/windows"
  "$OUT/host/bin/talvik-sample" demo "$linux_dir"
  "$OUT/host/bin/talvik-sample" table "$linux_dir/BIG.DBF" --bytes 3000000 --deleted-percent 30 \
    --stray 7
  wine "$OUT/build/bin/talvik-sample.exe" demo "$win_dir" >/dev/null 2>&1 </dev/null
  wine "$OUT/build/bin/talvik-sample.exe" table "$win_dir\\BIG.DBF" --bytes 3000000 \
    --deleted-percent 30 --stray 7 >/dev/null 2>&1 </dev/null
  local alike=0 differ=0 args step=0
  if ! diff -r "$linux_dir" "$windows_dir" >/dev/null; then
    echo "test-windows: talvik-sample.exe wrote another base than talvik-sample" >&2
    differ=$((differ + 1))
  fi
  # "@" stands for the base directory, "@/NAME" for a file in it.
  local commands=("check @" "check --json @" "header @/SC162.DBF" "repair --yes @" "pack --yes @"
                  "check @")
  for args in "${commands[@]}"; do
    step=$((step + 1))
    local linux_args=() windows_args=() word
    for word in $args; do
      case $word in
        @) linux_args+=("$linux_dir"); windows_args+=("$win_dir") ;;
        @/*) linux_args+=("$linux_dir/${word#@/}"); windows_args+=("$win_dir\\${word#@/}") ;;
        *) linux_args+=("$word"); windows_args+=("$word") ;;
      esac
    done
    local linux_code=0 windows_code=0 out=$work/$step
    "$OUT/host/bin/talvik-cli" "${linux_args[@]}" >"$out.linux.out" 2>"$out.linux.err" \
      </dev/null || linux_code=$?
    wine "$OUT/build/bin/talvik-cli.exe" "${windows_args[@]}" >"$out.windows.out" \
      2>"$out.windows.err" </dev/null || windows_code=$?
    {
      normalised "$linux_dir" / <"$out.linux.out"
      echo "-- stderr"
      normalised "$linux_dir" / <"$out.linux.err"
      echo "-- exit $linux_code"
    } >"$out.linux"
    {
      normalised "$win_dir" '\' <"$out.windows.out"
      echo "-- stderr"
      normalised "$win_dir" '\' <"$out.windows.err"
      echo "-- exit $windows_code"
    } >"$out.windows"
    if diff -u "$out.linux" "$out.windows"; then
      alike=$((alike + 1))
    else
      echo "test-windows: talvik-cli $args: talvik-cli.exe printed otherwise (above)" >&2
      differ=$((differ + 1))
    fi
  done
  if ! diff -r "$linux_dir" "$windows_dir" >/dev/null; then
    echo "test-windows: the bases differ after the runs: $linux_dir $windows_dir" >&2
    differ=$((differ + 1))
  fi
  echo "windows: talvik-cli.exe as talvik-cli: $alike of ${#commands[@]} commands alike," \
    "$differ differences"
  ((differ == 0))
}

# What only a Linux directory seen through Wine holds: a table linked out of
# the base, two tables whose names are not UTF-8 (Wine shows both under one
# name), and the copy a killed pack left. talvik-cli.exe must change nothing
# through the link, nor copy it, and must name each of the others.
hostile_base() {
  say "talvik-cli.exe on a base with links and names Windows cannot spell"
  local work=$OUT/hostile failed=0
  local base=$work/base outside=$work/outside
  rm -rf "$work"
  mkdir -p "$base" "$outside"
  "$OUT/host/bin/talvik-sample" table "$outside/REAL.DBF" --bytes 20000 --stray 5
  "$OUT/host/bin/talvik-sample" table "$base/SC1.DBF" --bytes 20000 --deleted-percent 30
  "$OUT/host/bin/talvik-sample" table "$base/SC2.DBF" --bytes 20000 --stray 5
  ln -s "$outside/REAL.DBF" "$base/SYM.DBF"
  "$OUT/host/bin/talvik-sample" table "$base/$(printf 'A\xe9\xe0.DBF')" --bytes 9000
  "$OUT/host/bin/talvik-sample" table "$base/$(printf 'A\xe8\xe1.DBF')" --bytes 9000 --stray 3
  { head -c 32 /dev/zero; printf 'records of a killed pack'; } >"$base/\$\$\$\$\$\$\$\$.DBF"
  local real_before
  real_before=$(sha1sum <"$outside/REAL.DBF")
  local dir out=$work/out code
  dir=$(windows_path "$base")
  expect() {  # expect WHAT FILE PATTERN
    grep -q -- "$3" "$2" || { echo "test-windows: hostile base: $1: no \"$3\" in:" >&2; cat "$2" >&2; failed=1; }
  }
  code=0
  wine "$OUT/build/bin/talvik-cli.exe" check "$dir" >"$out.check" 2>&1 </dev/null || code=$?
  expect "check" "$out.check" 'копия прерванной упаковки'
  [ "$(grep -c 'в папке две таблицы под этим именем' "$out.check")" = 2 ] ||
    { echo "test-windows: hostile base: the two tables of one name are not both named" >&2; failed=1; }
  [ "$code" = 2 ] || { echo "test-windows: hostile base: check exited $code, not 2" >&2; failed=1; }
  wine "$OUT/build/bin/talvik-cli.exe" repair --yes --backup "$dir" >"$out.repair" 2>&1 \
    </dev/null || true
  expect "repair" "$out.repair" 'SYM.DBF: Символическая ссылка, таблица не изменена'
  wine "$OUT/build/bin/talvik-cli.exe" pack --yes "$dir" >"$out.pack" 2>&1 </dev/null || true
  [ -L "$base/SYM.DBF" ] || { echo "test-windows: hostile base: the link was replaced" >&2; failed=1; }
  [ "$(sha1sum <"$outside/REAL.DBF")" = "$real_before" ] ||
    { echo "test-windows: hostile base: the table outside the base changed" >&2; failed=1; }
  local copies=("$work"/base.копия-*)
  if [ ! -d "${copies[0]}" ] || [ -e "${copies[0]}/SYM.DBF" ]; then
    echo "test-windows: hostile base: no backup, or one with the link copied" >&2
    failed=1
  fi
  ((failed == 0)) && echo "windows: hostile base: links kept, every name told"
  ((failed == 0))
}

say "packages"
install_packages "${PACKAGES[@]}"
mkdir -p "$OUT"
build_googletest
build_project
build_host
start_wine
status=0
run_suites || status=1
compare_with_linux || status=1
hostile_base || status=1
echo "test-windows: $((SECONDS - started)) s"
echo "$summary"
exit $status
