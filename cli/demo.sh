#!/usr/bin/env bash
# make demo: a small sample base with damaged and fragmented tables, checked,
# repaired, packed and checked again by talvik-cli, in a temporary directory
# that is removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
bin="$BUILD/bin"
for program in talvik-cli talvik-sample; do
  if [ ! -x "$bin/$program" ]; then
    echo "demo: $bin/$program is missing; run 'make build' first" >&2
    exit 1
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/talvik-demo.XXXXXX")
trap 'rm -rf "$work"' EXIT
base="$work/base"

heading() { printf '\n=== %s ===\n' "$1"; }
# Runs talvik-cli, shows its command line and exit code; stderr is merged
# into stdout so the two stay in order.
cli() {
  printf '$ talvik-cli %s\n' "$*"
  local code=0
  "$bin/talvik-cli" "$@" 2>&1 </dev/null || code=$?
  printf '(exit code %d)\n' "$code"
  return 0
}

heading "A sample base with damaged and fragmented tables"
"$bin/talvik-sample" demo "$base"
echo "$base:"
ls -C "$base"

heading "1. Check: every table, its mark and its deleted records"
cli check "$base"

heading "2. Repair the marked tables (--yes answers the backup question)"
cli repair --yes "$base"

heading "3. Pack the fragmented tables"
cli pack --yes "$base"

heading "4. Check again: nothing left to do"
cli check "$base"
echo "$base (the index files of the changed tables are gone, to be rebuilt):"
ls -C "$base"

heading "The header of one table"
cli header "$base/SC84.DBF"
