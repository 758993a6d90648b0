#!/usr/bin/env bash
# Builds the engine's fuzz targets with clang (libFuzzer, ASan, UBSan) and runs
# each for a while on a seed corpus of sample tables.
#   fuzz/run.sh [--seconds N]        N per target, default 60
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=60
[ "${1:-}" = "--seconds" ] && seconds=$2
build=${BUILD:-build}/fuzz
if ! command -v clang++ >/dev/null || ! dpkg-query -W libclang-rt-14-dev >/dev/null 2>&1; then
  apt="apt-get -o DPkg::Lock::Timeout=600"
  [ "$(id -u)" = 0 ] || apt="sudo $apt"
  $apt update -q && $apt install -y -q clang libclang-rt-14-dev
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DTALVIK_FUZZ=ON -DTALVIK_SANITIZE=ON \
  -DTALVIK_BUILD_TESTS=OFF -DTALVIK_BUILD_UI=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target check_fuzzer repair_fuzzer pack_fuzzer dictionary_fuzzer cdx_fuzzer \
  talvik-fuzz-seeds
# Scratch tables live in memory where it can: packing flushes to the disk.
[ -d /dev/shm ] && export TMPDIR=/dev/shm
for target in check repair pack dictionary cdx; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus" "$build/findings"
  "$build/bin/talvik-fuzz-seeds" "$corpus" "$target"
  echo "== ${target}_fuzzer for ${seconds}s"
  # The whole output is kept; the summary lines are shown, and on a failure
  # the end of the output, so that a red run says why.
  log="$build/${target}.log"
  status=0
  # An index of a few levels takes a few dozen pages.
  max_len=4096
  [ "$target" = cdx ] && max_len=24576
  "$build/bin/${target}_fuzzer" "$corpus" -max_total_time="$seconds" -max_len="$max_len" \
    -artifact_prefix="$build/findings/${target}-" -print_final_stats=1 >"$log" 2>&1 || status=$?
  grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|stat::peak_rss|==[0-9]+==ERROR|finding:|SUMMARY)' \
    "$log" || true
  if [ "$status" != 0 ] || ls "$build/findings/${target}-"* >/dev/null 2>&1; then
    echo "${target}_fuzzer failed (exit $status); the last 40 lines of $log:" >&2
    tail -n 40 "$log" >&2
    echo "findings for ${target}_fuzzer in $build/findings" >&2
    exit 1
  fi
done
