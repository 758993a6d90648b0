#!/usr/bin/env bash
# `make crash-test`: 2,000 kills per operation on a table of tens of megabytes.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BUILD:-build}
cmake --build "$build" --target crash_driver talvik-cli -j "$(nproc)"
for operation in pack repair; do
  "$build/tests/crash_driver" --cli "$build/bin/talvik-cli" --operation "$operation" \
    --kills "${KILLS:-2000}" --megabytes "${MEGABYTES:-32}" --seed "${SEED:-$RANDOM}"
done
