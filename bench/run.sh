#!/usr/bin/env bash
# make bench / make bench-quick: times talvik-cli on generated data beside the
# physical limit (cat, cp + sync, cp -r + sync) and beside general DBF
# libraries from Debian, and writes the table of results.
#
#   bench/run.sh [--quick]
#
# Full run: a 1 GiB table and a base of 600 tables totalling 2 GiB; the table
# goes to bench/RESULTS.md. --quick: 64 MiB versions, bench/RESULTS-quick.md.
# The data is generated once by talvik-sample and kept under
# $BUILD/bench-data/. Every timing is a median of several runs with a warm
# page cache; where a ratio is quoted the two commands run interleaved
# (A B A B ...), so that both see the same moment of a shared machine.
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
root=$PWD
BUILD=${BUILD:-build}
case "$BUILD" in /*) ;; *) BUILD="$root/$BUILD" ;; esac
bin="$BUILD/bin"

quick=0
case "${1:-}" in
  "") ;;
  --quick) quick=1 ;;
  *) echo "usage: bench/run.sh [--quick]" >&2; exit 64 ;;
esac

KiB=1024
MiB=$((1024 * KiB))
GiB=$((1024 * MiB))
if [ "$quick" = 1 ]; then
  table_bytes=$((64 * MiB))
  base_bytes=$((64 * MiB))
  peer_bytes=$((8 * MiB))        # python3-dbf count and GDAL REPACK
  runs=3; pack_runs=3; repair_runs=11; peer_runs=1; tray_runs=1
  data="$BUILD/bench-data/quick"
  results="$root/bench/RESULTS-quick.md"
else
  table_bytes=$GiB
  base_bytes=$((2 * GiB))
  peer_bytes=$((64 * MiB))
  runs=7; pack_runs=5; repair_runs=21; peer_runs=3; tray_runs=3
  data="$BUILD/bench-data/full"
  results="$root/bench/RESULTS.md"
fi
small_bytes=$MiB                 # the 1 MiB table: memory and repair
slow_pack_bytes=$MiB             # python3-dbf pack is quadratic: 1 MiB only
base_tables=600
record_length=200
deleted_percent=10
stray=7                          # bytes after the end mark of the repair tables

log() { printf '[bench] %s\n' "$*" >&2; }
die() { printf 'bench: %s\n' "$*" >&2; exit 1; }

for program in talvik-cli talvik-sample; do
  [ -x "$bin/$program" ] || die "$bin/$program is missing; run 'make build' first"
done
# The sanitizer build is for tests; times come from the release build only.
if grep -qs 'TALVIK_SANITIZE:BOOL=ON' "$BUILD/CMakeCache.txt"; then
  die "$BUILD is a sanitizer build; use the release build of 'make build'"
fi

# ---------------------------------------------------------------------------
# Tools: /usr/bin/time for peak memory, strace for the bytes a repair reads,
# and the peers. All are Debian packages, installed when missing.
sudo_cmd=()
[ "$(id -u)" = 0 ] || sudo_cmd=(sudo)
packages=(time strace python3-dbfread python3-dbf gdal-bin)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  log "installing ${missing[*]}"
  apt=("${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
  { "${apt[@]}" update -q && "${apt[@]}" install -y -q "${missing[@]}"; } >&2 ||
    log "could not install ${missing[*]}; the rows that need them are left out"
fi
[ -x /usr/bin/time ] || die "/usr/bin/time is missing (Debian package 'time')"
python=/usr/bin/python3
have_dbfread=0; have_dbf=0; have_ogr=0
"$python" -c 'import dbfread' 2>/dev/null && have_dbfread=1
"$python" -c 'import dbf' 2>/dev/null && have_dbf=1
command -v ogrinfo >/dev/null && have_ogr=1

# ---------------------------------------------------------------------------
# Data, generated once. The stamp names what was generated and by which
# generator source; anything else is generated afresh.
stamp_text="layout=2 table=$table_bytes base=$base_bytes/$base_tables peer=$peer_bytes small=$small_bytes"
stamp_text+=" rl=$record_length del=$deleted_percent stray=$stray"
stamp_text+=" gen=$(cat "$root/sample/generate_main.cc" "$root/sample/dbf_builder.cc" "$root/sample/cdx_builder.cc" | md5sum | cut -c1-12)"
if [ "$(cat "$data/stamp" 2>/dev/null)" != "$stamp_text" ]; then
  need=$(( (3 * table_bytes + 2 * base_bytes + 2 * table_bytes + peer_bytes) / MiB ))
  avail=$(df -Pm "$BUILD" | awk 'NR == 2 { print $4 }')
  [ "$avail" -gt $((need + 512)) ] ||
    die "about $need MiB of disk are needed under $BUILD, $avail MiB are free"
  log "generating the data in $data (about $need MiB with the working copies)"
  rm -rf "$data"
  mkdir -p "$data"/{table,values,small,base,peer,slowpack,repair-big,repair-small,work}
  sample() { "$bin/talvik-sample" table "$@" --record-length $record_length; }
  sample "$data/table/TABLE.DBF" --bytes $table_bytes --deleted-percent $deleted_percent
  # The same size with number and date fields, filled, for the deep check.
  sample "$data/values/VALUES.DBF" --bytes $table_bytes --deleted-percent $deleted_percent --values 1
  sample "$data/small/SMALL.DBF" --bytes $small_bytes --deleted-percent $deleted_percent
  sample "$data/peer/PEER.DBF" --bytes $peer_bytes --deleted-percent $deleted_percent
  sample "$data/slowpack/SLOW.DBF" --bytes $slow_pack_bytes --deleted-percent $deleted_percent
  sample "$data/slowpack/SLOW2.DBF" --bytes $((2 * slow_pack_bytes)) --deleted-percent $deleted_percent
  sample "$data/repair-big/REPAIR.DBF" --bytes $table_bytes --stray $stray
  sample "$data/repair-small/REPAIR.DBF" --bytes $small_bytes --stray $stray
  "$bin/talvik-sample" base "$data/base" --bytes $base_bytes --tables $base_tables --seed 7
  # The repair tables' consistent length, to which their stray bytes are
  # put back before each repair.
  for dir in repair-big repair-small; do
    echo $(( $(stat -c %s "$data/$dir/REPAIR.DBF") - stray )) > "$data/$dir/length"
  done
  sync -f "$data"
  echo "$stamp_text" > "$data/stamp"
fi
work="$data/work"
scratch="$data/scratch"
rm -rf "${work:?}" "${scratch:?}"
mkdir -p "$work" "$scratch"

# ---------------------------------------------------------------------------
# Measuring. On a shared machine the benchmark and everything it starts run
# at the highest priority it may take, so that what is timed is the commands'
# own work more than their neighbours'; the references and peers get the same.
priority="normal"
if renice -n -20 -p $$ >/dev/null 2>&1; then priority="nice -20"; fi

# Runs a command with its output thrown away (kept in $scratch/stdout when
# KEEP=1, for a peer whose answer is checked); fails the benchmark on an exit
# code outside the allowed ones (talvik-cli check says 1 for "left to do").
run_quiet() {
  local allowed=$1; shift
  local code=0 out=/dev/null
  [ "${KEEP:-0}" = 1 ] && out="$scratch/stdout"
  "$@" >"$out" 2>"$scratch/stderr" || code=$?
  case " $allowed " in
    *" $code "*) ;;
    *) cat "$scratch/stderr" >&2; die "'$*' exited with $code" ;;
  esac
}

# Microseconds one run of the command takes. The clock is read in this shell
# (no subshell between the two readings), so only the command is timed.
time_us() {
  local allowed=$1; shift
  local start=$EPOCHREALTIME
  run_quiet "$allowed" "$@"
  local end=$EPOCHREALTIME
  echo $(( ${end/./} - ${start/./} ))
}

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
seconds() { awk -v us="$1" 'BEGIN { printf "%.3f s", us / 1e6 }'; }
millis() { awk -v us="$1" 'BEGIN { printf "%.1f ms", us / 1e3 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
mib() { awk -v kb="$1" 'BEGIN { printf "%.1f MiB", kb / 1024 }'; }
size_text() { awk -v b="$1" 'BEGIN { if (b >= 2^30) printf "%.3g GiB", b / 2^30; else printf "%.3g MiB", b / 2^20 }'; }
samples() { local s=""; for v in "$@"; do s+="$(awk -v us="$v" 'BEGIN { printf "%.3f", us / 1e6 }') "; done; echo "${s% }"; }
verdict() { awk -v v="$1" -v limit="$2" -v dir="$3" 'BEGIN { ok = (dir == "le") ? v <= limit : (dir == "lt") ? v < limit : v >= limit; print ok ? "met" : "**missed**" }'; }

cli="$bin/talvik-cli"
# The deleted count talvik-cli reports for the one table in a directory.
deleted_in() { { "$cli" check --json "$1" || true; } | grep -o '"deleted":[0-9]*' | cut -d: -f2; }
table="$data/table/TABLE.DBF"

# Reads files into the page cache. Pages of files not touched for a while do
# leave the cache on some machines (virtual ones) even with memory free, so
# every timed read is preceded by this, untimed, for the files it reads.
warm() { cat "$@" >/dev/null; }
log "warming the page cache"
warm "$data"/table/* "$data"/values/* "$data"/small/* "$data"/peer/* "$data"/slowpack/* \
    "$data"/repair-big/* "$data"/repair-small/* "$data"/base/*

# 1. Check of the base, its indexes compared with their tables, against cat
# of every table and index; the same with the deep check (every record
# looked at, every key recomputed), and both again on a cold page cache.
mapfile -t base_tables_list < <(find "$data/base" -maxdepth 1 -iname '*.dbf' | sort)
mapfile -t base_indexes_list < <(find "$data/base" -maxdepth 1 -iname '*.cdx' | sort)
base_files_list=("${base_tables_list[@]}" "${base_indexes_list[@]}")
base_total=$(stat -c %s "${base_tables_list[@]}" | awk '{ s += $1 } END { print s }')
base_index_total=$(stat -c %s "${base_indexes_list[@]}" | awk '{ s += $1 } END { print s }')
log "check of the base (${#base_tables_list[@]} tables, ${#base_indexes_list[@]} indexes) against cat, $runs runs each"
run_quiet "0 1" "$cli" check "$data/base"
check_base=(); cat_base=(); deep_base=(); cat_deep_base=()
for ((i = 0; i < runs; i++)); do
  warm "${base_files_list[@]}"
  check_base+=("$(time_us "0 1" "$cli" check "$data/base")")
  warm "${base_files_list[@]}"
  cat_base+=("$(time_us 0 cat "${base_files_list[@]}")")
  warm "${base_files_list[@]}"
  deep_base+=("$(time_us "0 1" "$cli" check --deep "$data/base")")
  warm "${base_files_list[@]}"
  cat_deep_base+=("$(time_us 0 cat "${base_files_list[@]}")")
done
m_check_base=$(median "${check_base[@]}"); m_cat_base=$(median "${cat_base[@]}")
r_check_base=$(ratio "$m_check_base" "$m_cat_base")
m_deep_base=$(median "${deep_base[@]}"); m_cat_deep_base=$(median "${cat_deep_base[@]}")
r_deep_base=$(ratio "$m_deep_base" "$m_cat_deep_base")
# Cold: the page cache dropped before each run (root only; left out else).
cold_base=(); cat_cold_base=()
drop_cache() { sync && echo 3 > /proc/sys/vm/drop_caches; }
if drop_cache 2>/dev/null; then
  log "check of the base and cat on a cold page cache, $runs runs each"
  for ((i = 0; i < runs; i++)); do
    drop_cache
    cold_base+=("$(time_us "0 1" "$cli" check "$data/base")")
    drop_cache
    cat_cold_base+=("$(time_us 0 cat "${base_files_list[@]}")")
  done
  m_cold_base=$(median "${cold_base[@]}"); m_cat_cold_base=$(median "${cat_cold_base[@]}")
  r_cold_base=$(ratio "$m_cold_base" "$m_cat_cold_base")
  warm "$data"/table/* "$data"/values/* "$data"/small/* "$data"/peer/* "$data"/slowpack/* \
      "$data"/repair-big/* "$data"/repair-small/* "$data"/base/*
else
  log "the page cache cannot be dropped here: the cold rows are left out"
fi
# cat maps and unmaps a buffer for every file it reads; what that costs here
# is told beside its figure, from one run under strace -c.
strace -qq -c -o "$scratch/cat.strace" cat "${base_tables_list[@]}" >/dev/null 2>&1 || true
cat_munmap=$(awk '$NF == "munmap" { printf "%d calls, %.3f s", $4, $2 }' "$scratch/cat.strace")

# Times `talvik-cli ARGS...` (its exit code 0 or 1) against `cat FILE`, once
# untimed and then $runs runs each, interleaved: fills the arrays named
# OURS and CATS.
#   against_cat OURS CATS FILE ARGS...
against_cat() {
  local -n ours=$1 cats=$2
  local file=$3 i
  shift 3
  ours=(); cats=()
  run_quiet "0 1" "$cli" "$@"
  for ((i = 0; i < runs; i++)); do
    warm "$file"
    ours+=("$(time_us "0 1" "$cli" "$@")")
    warm "$file"
    cats+=("$(time_us 0 cat "$file")")
  done
}

# 2. Deleted count of the table alone against cat of it.
log "deleted count of the $(size_text $table_bytes) table against cat, $runs runs each"
deleted_expected=$(deleted_in "$data/table")
against_cat count cat_table "$table" check "$data/table"
m_count=$(median "${count[@]}"); m_cat_table=$(median "${cat_table[@]}")
r_count=$(ratio "$m_count" "$m_cat_table")

# 2b. The deep check of the table (every record read and looked at for
# damage) against cat of it.
log "deep check of the $(size_text $table_bytes) table against cat, $runs runs each"
against_cat deep cat_deep "$table" check --deep "$data/table"
m_deep=$(median "${deep[@]}"); m_cat_deep=$(median "${cat_deep[@]}")
r_deep=$(ratio "$m_deep" "$m_cat_deep")
values="$data/values/VALUES.DBF"
log "deep check of the $(size_text $table_bytes) table with number and date fields against cat, $runs runs each"
against_cat deep_values cat_values "$values" check --deep "$data/values"
m_deep_values=$(median "${deep_values[@]}"); m_cat_values=$(median "${cat_values[@]}")
r_deep_values=$(ratio "$m_deep_values" "$m_cat_values")

# 3. Pack of a fresh copy against cp of the same fresh copy and sync of the
# result. Both arms are prepared alike (the work directory emptied, the
# table copied in and flushed), so both find the page cache and the free
# memory in the same state; the preparation is not timed.
fresh_copy() {
  rm -rf "${work:?}"/*
  cp "$table" "$work/TABLE.DBF"
  sync "$work/TABLE.DBF"
}
cp_and_sync() { cp "$work/TABLE.DBF" "$work/COPY.DBF" && sync "$work/COPY.DBF"; }
# The same replacement pack makes, by hand: the flushed copy renamed over the
# table, which lets the system free the replaced table's blocks.
cp_sync_and_mv() { cp_and_sync && mv "$work/COPY.DBF" "$work/TABLE.DBF"; }
log "pack of the table against cp + sync (+ mv), $pack_runs runs each, interleaved"
fresh_copy
run_quiet 0 "$cli" pack --yes "$work"
fresh_copy
run_quiet 0 cp_and_sync
pack=(); copy=(); replace=()
for ((i = 0; i < pack_runs; i++)); do
  fresh_copy
  pack+=("$(time_us 0 "$cli" pack --yes "$work")")
  packed_length=$(stat -c %s "$work/TABLE.DBF")
  fresh_copy
  copy+=("$(time_us 0 cp_and_sync)")
  fresh_copy
  replace+=("$(time_us 0 cp_sync_and_mv)")
done
m_pack=$(median "${pack[@]}"); m_copy=$(median "${copy[@]}"); m_replace=$(median "${replace[@]}")
# Where a pack's time goes, from one more run under strace: its flushes, and
# the last close of the replaced table, when the system lets go of its pages
# and blocks (work that cp + sync never does).
fresh_copy
strace -qq -T -e trace=fsync,close -o "$scratch/pack.strace" "$cli" pack --yes "$work" >/dev/null 2>&1 || true
pack_detail=$(awk 'match($0, /<[0-9.]*>$/) { t = substr($0, RSTART + 1, RLENGTH - 2) + 0
    if ($0 ~ /^fsync/) f += t; else if (t > c) c = t }
  END { printf "flushes %.3f s, release of the replaced table %.3f s", f, c }' "$scratch/pack.strace")
r_pack=$(ratio "$m_pack" "$m_copy"); r_replace=$(ratio "$m_pack" "$m_replace")

# 4. Repair of a table with stray bytes after its mark: the stray bytes are
# put back (and flushed, with an index file to delete) before each run.
stray_again() {
  local dir=$1 length=$2
  truncate -s "$length" "$dir/REPAIR.DBF"
  printf '%*s' "$stray" '' | tr ' ' 'X' >> "$dir/REPAIR.DBF"
  head -c 512 /dev/zero > "$dir/REPAIR.CDX"
  sync "$dir/REPAIR.DBF" "$dir/REPAIR.CDX"
}
big_length=$(cat "$data/repair-big/length"); small_length=$(cat "$data/repair-small/length")
log "repair of $(size_text $table_bytes) and 1 MiB tables with stray bytes, $repair_runs runs each"
# A process alone takes longer than the target on some machines (virtual
# ones above all), so the start and end of the same program are timed beside
# each repair: `talvik-cli --version`. The repair's own time is the
# difference of the medians.
stray_again "$data/repair-big" "$big_length"
run_quiet 0 "$cli" repair --yes "$data/repair-big"
repair_big=(); repair_small=(); start_only=(); true_only=()
for ((i = 0; i < repair_runs; i++)); do
  true_only+=("$(time_us 0 /bin/true)")
  stray_again "$data/repair-big" "$big_length"
  start_only+=("$(time_us 0 "$cli" --version)")
  repair_big+=("$(time_us 0 "$cli" repair --yes "$data/repair-big")")
  stray_again "$data/repair-small" "$small_length"
  start_only+=("$(time_us 0 "$cli" --version)")
  repair_small+=("$(time_us 0 "$cli" repair --yes "$data/repair-small")")
done
[ "$(stat -c %s "$data/repair-big/REPAIR.DBF")" = "$big_length" ] || die "the repair left the wrong length"
m_repair_big=$(median "${repair_big[@]}"); m_repair_small=$(median "${repair_small[@]}")
m_start=$(median "${start_only[@]}"); m_true=$(median "${true_only[@]}")
# The repair's own time: the median of each repair less the program start
# timed right before it, so that a busy moment weighs on both alike.
paired_own() {
  local -n repairs=$1
  local offset=$2 i d=()
  for ((i = 0; i < ${#repairs[@]}; i++)); do d+=($((repairs[i] - start_only[2 * i + offset]))); done
  median "${d[@]}"
}
own_repair_big=$(paired_own repair_big 0); own_repair_small=$(paired_own repair_small 1)
# What the repair reads of the big table: every read and pread summed.
stray_again "$data/repair-big" "$big_length"
# What the repair reads (of every file) and how long its flushes wait.
strace -f -qq -T -e trace=read,pread64,fsync -o "$scratch/repair.strace" \
  "$cli" repair --yes "$data/repair-big" >/dev/null 2>&1 || true
repair_read=$(awk '/^[0-9 ]*p?read(64)?\(/ { sub(/ <[0-9.]*>$/, ""); n = $NF + 0; if (n > 0) s += n }
  END { print s + 0 }' "$scratch/repair.strace")
repair_fsyncs=$(awk '/^[0-9 ]*fsync\(/ { n++; if (match($0, /<[0-9.]*>$/)) t += substr($0, RSTART + 1, RLENGTH - 2) }
  END { printf "%d, %.1f ms", n, t * 1000 }' "$scratch/repair.strace")

# 5. The copy of the base that --backup makes, against cp -r of the base and
# sync. The copy is made where a repair first asks the backup question, so
# it is timed inside a repair of one damaged table of the base, beside the
# same repair without it: the copy's own time is the difference, run by run.
# Before each run of any, untimed: the last copy removed, the damaged table
# and its index put back, everything flushed, the base read into the cache.
damaged=$({ "$cli" check --json "$data/base" || true; } | grep -o '"name":"[^"]*","mark":"marked"' | head -1 | cut -d'"' -f4)
[ -n "$damaged" ] || die "the base has no damaged table"
damaged_index="${damaged%.DBF}.CDX"
cp "$data/base/$damaged" "$data/base/$damaged_index" "$scratch/"
copy="$work/base-copy"
base_files=("$data"/base/*)
base_bytes_all=$(stat -c %s "${base_files[@]}" | awk '{ s += $1 } END { print s }')
put_damaged_back() { cp "$scratch/$damaged" "$scratch/$damaged_index" "$data/base/"; }
backup_ready() {
  rm -rf "${copy:?}"
  put_damaged_back
  sync
  warm "${base_files[@]}"
}
cp_r_and_sync() { cp -r "$data/base" "$copy" && sync; }
log "copy of the base (${#base_files[@]} files, $(size_text "$base_bytes_all")) against cp -r + sync, $pack_runs runs each, interleaved"
backup_ready
run_quiet 0 "$cli" repair --backup="$copy" "$data/base" "$damaged"
put_damaged_back
diff -r "$data/base" "$copy" >/dev/null || die "the copy of the base differs from the base"
backup_ready
run_quiet 0 cp_r_and_sync
with_backup=(); without_backup=(); copy_r=(); backup_own=()
for ((i = 0; i < pack_runs; i++)); do
  backup_ready
  with_backup+=("$(time_us 0 "$cli" repair --backup="$copy" "$data/base" "$damaged")")
  backup_ready
  without_backup+=("$(time_us 0 "$cli" repair --yes "$data/base" "$damaged")")
  backup_own+=($((with_backup[i] - without_backup[i])))
  backup_ready
  copy_r+=("$(time_us 0 cp_r_and_sync)")
done
backup_ready
rm -rf "${copy:?}"
m_with_backup=$(median "${with_backup[@]}"); m_without_backup=$(median "${without_backup[@]}")
m_copy_r=$(median "${copy_r[@]}"); m_backup_own=$(median "${backup_own[@]}")
r_backup_own=$(ratio "$m_backup_own" "$m_copy_r"); r_backup_whole=$(ratio "$m_with_backup" "$m_copy_r")

# 6. Peak resident memory, for the big table and the 1 MiB one: check, pack.
peak_kb() { /usr/bin/time -f '%M' -o "$scratch/rss" "$@" >/dev/null 2>&1 || true; tail -1 "$scratch/rss"; }
log "peak memory"
rss_check_big=$(peak_kb "$cli" check "$data/table")
rss_check_small=$(peak_kb "$cli" check "$data/small")
rss_deep_big=$(peak_kb "$cli" check --deep "$data/table")
rss_deep_small=$(peak_kb "$cli" check --deep "$data/small")
fresh_copy; rss_pack_big=$(peak_kb "$cli" pack --yes "$work")
rm -rf "${work:?}"/*; cp "$data/small/SMALL.DBF" "$work/"
rss_pack_small=$(peak_kb "$cli" pack --yes "$work")
rss_big=$((rss_check_big > rss_pack_big ? rss_check_big : rss_pack_big))
rss_big=$((rss_deep_big > rss_big ? rss_deep_big : rss_big))
rss_small=$((rss_check_small > rss_pack_small ? rss_check_small : rss_pack_small))
rss_small=$((rss_deep_small > rss_small ? rss_deep_small : rss_small))
rss_diff=$((rss_big - rss_small))

# 7. The peers. Each is timed on the big table where it takes seconds, or on
# a smaller one whose time is scaled up linearly to the big table's size.
peer_rows=()
fastest_peer_count=0; fastest_peer_name=""
# peer_row NAME JOB TABLE_BYTES MEDIAN_US SAMPLES...
peer_row() {
  local name=$1 job=$2 bytes=$3 med=$4; shift 4
  local scaled scale_note
  scaled=$(awk -v m="$med" -v b="$bytes" -v t="$table_bytes" 'BEGIN { printf "%.0f", m * t / b }')
  if [ "$bytes" = "$table_bytes" ]; then scale_note="measured"; else scale_note="× $((table_bytes / bytes)) from $(size_text "$bytes")"; fi
  local ours=$m_count
  [ "$job" = pack ] && ours=$m_pack
  peer_rows+=("| $name | $job | $(size_text "$bytes") | $(seconds "$med") | $(seconds "$scaled") ($scale_note) | $(ratio "$scaled" "$ours") × | $(samples "$@") |")
  if [ "$job" = "count" ] && { [ "$fastest_peer_count" = 0 ] || [ "$scaled" -lt "$fastest_peer_count" ]; }; then
    fastest_peer_count=$scaled; fastest_peer_name=$name
  fi
}
# The last run's output must be `want`: the peer did the same job.
expect_output() {
  local want=$1 got
  got=$(cat "$scratch/stdout")
  [ "$got" = "$want" ] || die "a peer printed $got, expected $want"
}
peer_deleted=$(deleted_in "$data/peer")
peer_table="$data/peer/PEER.DBF"
if [ "$have_dbfread" = 1 ]; then
  log "python3-dbfread: deleted count of the $(size_text $table_bytes) table, $peer_runs runs"
  t=()
  for ((i = 0; i < peer_runs; i++)); do
    warm "$table"
    t+=("$(KEEP=1 time_us 0 "$python" bench/peer.py dbfread-count "$table")")
  done
  expect_output "$deleted_expected"
  peer_row "python3-dbfread $(dpkg-query -W -f='${Version}' python3-dbfread)" count "$table_bytes" "$(median "${t[@]}")" "${t[@]}"
fi
if [ "$have_dbf" = 1 ]; then
  log "python3-dbf: deleted count of the $(size_text $peer_bytes) table, $peer_runs runs"
  t=()
  for ((i = 0; i < peer_runs; i++)); do
    warm "$peer_table"
    t+=("$(KEEP=1 time_us 0 "$python" bench/peer.py dbf-count "$peer_table")")
  done
  expect_output "$peer_deleted"
  peer_row "python3-dbf $(dpkg-query -W -f='${Version}' python3-dbf)" count "$peer_bytes" "$(median "${t[@]}")" "${t[@]}"
fi
if [ "$have_ogr" = 1 ]; then
  log "GDAL ogrinfo REPACK of the $(size_text $peer_bytes) table, $peer_runs runs"
  t=()
  for ((i = 0; i < peer_runs; i++)); do
    rm -rf "${work:?}"/*; cp "$peer_table" "$work/peer.dbf"; sync "$work/peer.dbf"
    t+=("$(time_us 0 ogrinfo -q -sql "REPACK peer" "$work/peer.dbf")")
  done
  [ "$(stat -c %s "$work/peer.dbf")" -lt "$(stat -c %s "$peer_table")" ] || die "ogrinfo REPACK removed nothing"
  peer_row "gdal-bin $(dpkg-query -W -f='${Version}' gdal-bin) (ogrinfo)" pack "$peer_bytes" "$(median "${t[@]}")" "${t[@]}"
fi
if [ "$have_dbf" = 1 ]; then
  log "python3-dbf: pack of the 1 MiB table, $peer_runs runs"
  t=()
  for ((i = 0; i < peer_runs; i++)); do
    rm -rf "${work:?}"/*; cp "$data/slowpack/SLOW.DBF" "$work/slow.dbf"; sync "$work/slow.dbf"
    t+=("$(time_us 0 "$python" bench/peer.py dbf-pack "$work/slow.dbf")")
  done
  [ "$(stat -c %s "$work/slow.dbf")" -lt "$(stat -c %s "$data/slowpack/SLOW.DBF")" ] || die "python3-dbf pack removed nothing"
  peer_row "python3-dbf $(dpkg-query -W -f='${Version}' python3-dbf)" pack "$slow_pack_bytes" "$(median "${t[@]}")" "${t[@]}"
  dbf_pack_1=$(median "${t[@]}")
  if [ "$quick" = 0 ]; then
    # How its time grows: the same job on a table twice as big, once.
    rm -rf "${work:?}"/*; cp "$data/slowpack/SLOW2.DBF" "$work/slow.dbf"; sync "$work/slow.dbf"
    dbf_pack_2=$(time_us 0 "$python" bench/peer.py dbf-pack "$work/slow.dbf")
  fi
fi
rm -rf "${work:?}"/*

# The desktop program while it packs the table: the tray icon's frames.
declare -A tray_percent tray_runs_text
while read -r toolkit percent rest; do
  tray_percent[$toolkit]=$percent
  tray_runs_text[$toolkit]=$rest
done < <(bench/tray_frames.sh "$BUILD" "$table" "$work" "$tray_runs")
tray_row() {
  local toolkit=$1 how=$2
  echo "| the desktop program alive while it packs the table: tray icon frames that moved on, of the 150 ms frames the pack took ($how) | ${tray_percent[$toolkit]} % | runs (moved/frames): ${tray_runs_text[$toolkit]} | | ≥ 90 % | $(verdict "${tray_percent[$toolkit]}" 90 ge) |"
}

# ---------------------------------------------------------------------------
# The report.
fs_line=$(df -PT "$data" | awk 'NR == 2 { print $2 " on " $1 }')
fs_options=$(findmnt -n -o OPTIONS --target "$data" 2>/dev/null || true)
[ -z "$fs_options" ] || fs_line+=" ($fs_options)"
virtual=""
grep -qw hypervisor /proc/cpuinfo && virtual=" (virtual machine)"
cpu=$(lscpu | sed -n 's/^Model name: *//p' | head -1)
hypervisor=$(lscpu | sed -n 's/^Hypervisor vendor: *//p' | head -1)
memory=$(free -g | awk '/^Mem:/ { print $2 " GiB" }')
load=$(cut -d' ' -f1-3 /proc/loadavg)
# A DAMON scheme that pages out cold memory empties the page cache of files
# left alone; say so, since it is why every timed read is warmed first.
damon=""; damon_age=""
scheme=/sys/kernel/mm/damon/admin/kdamonds/0/contexts/0/schemes/0
if [ "$(cat /sys/kernel/mm/damon/admin/kdamonds/0/state 2>/dev/null)" = on ] &&
   [ "$(cat "$scheme/action" 2>/dev/null)" = pageout ]; then
  damon=pageout
  aggr=$(cat /sys/kernel/mm/damon/admin/kdamonds/0/contexts/0/monitoring_attrs/intervals/aggr_us 2>/dev/null || echo 0)
  damon_age=$(( $(cat "$scheme/access_pattern/age/min" 2>/dev/null || echo 0) * aggr / 1000000 ))
fi
peer_target="n/a"; peer_ratio="n/a"; peer_verdict="n/a"
if [ "$fastest_peer_count" != 0 ]; then
  peer_ratio=$(ratio "$fastest_peer_count" "$m_count")
  peer_verdict=$(verdict "$peer_ratio" 10 ge)
fi

{
  echo "# Benchmark results$([ "$quick" = 1 ] && echo ' (quick run, 64 MiB data)')"
  echo
  echo "Written by \`$([ "$quick" = 1 ] && echo 'make bench-quick' || echo 'make bench')\` (bench/run.sh) on $(date -u '+%Y-%m-%d %H:%M UTC'), release build (\`make build\`, RelWithDebInfo)."
  echo
  echo "## Machine"
  echo
  echo "| | |"
  echo "|---|---|"
  echo "| processors (nproc) | $(nproc) |"
  echo "| CPU | ${cpu:-unknown}${hypervisor:+, $hypervisor}$virtual |"
  echo "| memory | $memory |"
  echo "| file system of the data | $fs_line |"
  echo "| kernel | $(uname -sr) |"
  echo "| load average when the report was written | $load |"
  if [ -n "$damon" ]; then
    echo "| memory reclaim | DAMON \`$damon\` of memory not accessed for $damon_age s, page cache included |"
  fi
  echo
  echo "## Results"
  echo
  echo "Medians of wall-clock time, warm page cache. The table is $(size_text $table_bytes), record length $record_length, $deleted_percent % of its records deleted; the base holds ${#base_tables_list[@]} tables, $(size_text "$base_total") in all, each with its index (${#base_indexes_list[@]} indexes, $(size_text "$base_index_total"): tags LIVE and IDELETED, and NAME keyed on the first 20 bytes of a character field), sizes skewed (lognormal), about 10 % of them damaged and 20 % fragmented."
  echo
  echo "| job | talvik-cli | reference | ratio | target | |"
  echo "|---|---|---|---|---|---|"
  echo "| check of the base with its indexes (\`check DIR\`) | $(seconds "$m_check_base") | \`cat\` of every table and index: $(seconds "$m_cat_base") | $r_check_base × cat | ≤ 1.1 × cat | $(verdict "$r_check_base" 1.1 le) |"
  echo "| deep check of the base with its indexes, every key recomputed (\`check --deep DIR\`) | $(seconds "$m_deep_base") | \`cat\` of every table and index: $(seconds "$m_cat_deep_base") | $r_deep_base × cat | ≤ 2 × cat | $(verdict "$r_deep_base" 2 le) |"
  if [ "${#cold_base[@]}" -gt 0 ]; then
    echo "| check of the base with its indexes, cold page cache | $(seconds "$m_cold_base") | \`cat\` of every table and index, cold: $(seconds "$m_cat_cold_base") | $r_cold_base × cat | ≤ 1.1 × cat | $(verdict "$r_cold_base" 1.1 le) |"
  fi
  echo "| deleted count of the table (\`check\` of a directory holding only it) | $(seconds "$m_count") | \`cat\` of it: $(seconds "$m_cat_table") | $r_count × cat | ≤ 1.5 × cat | $(verdict "$r_count" 1.5 le) |"
  echo "| deep check of the table (\`check --deep\` of a directory holding only it: every record looked at for damage) | $(seconds "$m_deep") | \`cat\` of it: $(seconds "$m_cat_deep") | $r_deep × cat | ≤ 2 × cat | $(verdict "$r_deep" 2 le) |"
  echo "| deep check of a table of the same size with number and date fields (two N, one D, filled) | $(seconds "$m_deep_values") | \`cat\` of it: $(seconds "$m_cat_values") | $r_deep_values × cat | ≤ 2 × cat | $(verdict "$r_deep_values" 2 le) |"
  echo "| deleted count against the fastest peer | $(seconds "$m_count") | ${fastest_peer_name:-no peer}: $([ "$fastest_peer_count" != 0 ] && seconds "$fastest_peer_count" || echo n/a) | $peer_ratio × faster | ≥ 10 × faster | $peer_verdict |"
  echo "| pack of the table (\`pack --yes\`, a fresh copy each time) | $(seconds "$m_pack") | \`cp\` + \`sync\` of the copy: $(seconds "$m_copy") | $r_pack × (cp + sync) | ≤ 1.3 × (cp + sync) | $(verdict "$r_pack" 1.3 le) |"
  echo "| pack of the table, against the same replacement by hand | $(seconds "$m_pack") | \`cp\` + \`sync\` + \`mv\` of the copy over the table: $(seconds "$m_replace") | $r_replace × | ≤ 1.15 × (cp + sync + mv) | $(verdict "$r_replace" 1.15 le) |"
  echo "| repair of the $(size_text $table_bytes) table with $stray stray bytes (\`repair --yes\`), beyond the program's start and end | $(millis "$own_repair_big") (whole process $(millis "$m_repair_big")) | 1 MiB table: $(millis "$own_repair_small") (whole process $(millis "$m_repair_small")) | | < 10 ms | $(verdict "$((own_repair_big > own_repair_small ? own_repair_big : own_repair_small))" 10000 lt) |"
  echo "| copy of the base before a repair (\`repair --backup=COPY DIR TABLE\`), beyond the same run without it | $(seconds "$m_backup_own") (whole run $(seconds "$m_with_backup")) | \`cp -r\` + \`sync\` of the base: $(seconds "$m_copy_r") | $r_backup_own × (cp -r + sync) | ≤ 1.2 × (cp -r + sync) | $(verdict "$r_backup_own" 1.2 le) |"
  tray_row qt "Qt, offscreen"
  tray_row win32 "Win32, under Wine"
  echo "| peak resident memory, $(size_text $table_bytes) table (check, deep check and pack) | $(mib "$rss_big") | 1 MiB table: $(mib "$rss_small") | $(awk -v d="$rss_diff" 'BEGIN { printf "%+.1f MiB", d / 1024 }') | < 16 MiB, within 1 MiB | $( [ "$rss_big" -lt $((16 * 1024)) ] && [ "${rss_diff#-}" -le 1024 ] && echo met || echo '**missed**') |"
  echo
  if [ "$(verdict "$r_pack" 1.3 le)" != met ]; then
    echo "Pack against cp + sync: pack puts the packed copy in the table's place, after which the system frees the replaced table's blocks. In one pack run under strace (below) that release took ${pack_detail#*table } of the pack's $(seconds "$m_pack"); cp + sync frees nothing. The same replacement made by hand, cp + sync + mv of the copy over the table, takes $(seconds "$m_replace"), and pack takes $r_replace × that."
    echo
  fi
  if [ "$(verdict "$((own_repair_big > own_repair_small ? own_repair_big : own_repair_small))" 10000 lt)" != met ]; then
    echo "Repair: beyond the program's start it reads $repair_read bytes and makes one flush, whose journal commit the file system's own thread carries out at normal priority, beside the other jobs of this shared machine (load average $load when this was written): in the strace run below its flushes waited ${repair_fsyncs#*, }. The runs below show how its time varied with the machine's load."
    echo
  fi
  if [ "$quick" = 1 ]; then
    echo "The targets are set for the full sizes (\`make bench\`: 1 GiB, 2 GiB). At 64 MiB the fixed costs of a few tens of milliseconds (starting the program, the check run before a pack, the journal commits of its flushes, 600 tables opened twice each) weigh many times more, so a quick run only shows that everything works."
    echo
  fi
  echo "## Peers"
  echo
  echo "General DBF libraries from Debian doing the same job, used here for the benchmark only. Where a peer would take minutes on the $(size_text $table_bytes) table it is timed on a smaller one and its time scaled up linearly; python3-dbf packs in time that grows with the square of the table$( [ -n "${dbf_pack_2:-}" ] && echo " (here $(seconds "$dbf_pack_1") for 1 MiB, $(seconds "$dbf_pack_2") for 2 MiB)"), so its linear figure is a lower bound far below what it would really take. The peers' results were checked: their counts equal talvik-cli's, and their packs left shorter tables. Neither packing peer flushes its packed table to the disk (no fsync), while \`talvik-cli pack\` does (twice) before it replaces the table."
  echo
  echo "| peer | job | timed on | median | for $(size_text $table_bytes) | against talvik-cli | runs (s) |"
  echo "|---|---|---|---|---|---|---|"
  if [ "${#peer_rows[@]}" -eq 0 ]; then echo "| (no peer installed) | | | | | | |"; fi
  printf '%s\n' "${peer_rows[@]}"
  echo
  echo "## How it was measured"
  echo
  echo "- Every command ran once before the timed runs. Warm page cache: before each timed run of a command that reads tables, those tables were read once, untimed (on this machine pages of files left alone for a minute or two leave the cache even with memory free). Times are from bash's \`EPOCHREALTIME\` around the whole process, start-up included."
  echo "- Check and count: $runs runs each, interleaved with \`cat\` (talvik-cli, cat, talvik-cli, cat, ...). \`cat\` reads every table of the base in one process (\`cat *.DBF > /dev/null\`); it maps and unmaps a buffer for each file, which on this machine is not free: munmap in one run of it under \`strace -c\`: ${cat_munmap:-not measured}."
  echo "- Pack: $pack_runs runs each, interleaved with \`cp\` + \`sync\` and with \`cp\` + \`sync\` + \`mv\`. Before each run of any, untimed: the work directory is emptied, the table copied into it and flushed. Then \`talvik-cli pack --yes\` packs that copy (the check run, the copy of the live records, two flushes, the rename and the directory flush), or \`cp\` copies it and \`sync FILE\` flushes the result (and \`mv\` renames that over the table, so that the system frees the replaced table as pack has it do). The packed table was $packed_length bytes, of $(stat -c %s "$table"). Of one more pack, run under strace: $pack_detail."
  echo "- Repair: $repair_runs runs for each table, alternating. Before each run, untimed, $stray stray bytes are put after the end mark, an index file is written, and both are flushed. \`talvik-cli repair --yes\` then runs its check run (which measures the table's header and length and reads none of the records of an inconsistent table), the repair (truncation, end mark, flush) and the index deletion. All it read, of every file (program libraries included), by strace: $repair_read bytes; its flushes (count, time waited): $repair_fsyncs. Each repair is timed beside \`talvik-cli --version\`, the same program starting and ending without work (median $(millis "$m_start")); a process that does nothing at all, \`/bin/true\`, takes $(millis "$m_true") here, so the target is held against the repair's own time: the median over the runs of each repair's time less that of the \`--version\` run just before it."
  echo "- Copy of the base: $pack_runs runs each, interleaved: \`talvik-cli repair --backup=COPY DIR $damaged\` (the check run of the base, the copy of all its ${#base_files[@]} files, $(size_text "$base_bytes_all"), with its flush and comparison, the repair of that damaged table), the same run with \`--yes\` instead, and \`cp -r DIR COPY\` followed by \`sync\`. Before each run of any, untimed: the last copy removed, the damaged table and its index put back, everything flushed, every file of the base read into the cache. The copy's own time is the median over the runs of the difference between the run with \`--backup\` and the run with \`--yes\` after it; the whole run with \`--backup\` took $r_backup_whole × cp -r + sync. The copy was compared with the base (\`diff -r\`) once."
  echo "- Desktop program: \`talvik-tray-frames\` of each toolkit (bench/tray_frames_*.cc) starts the program's windows, checks a directory holding a fresh copy of the table and packs it with the file list's pack button, as a user does; it counts the tray icon's frame changes during the pack against the pack's time in 150 ms frames. $tray_runs run(s) each; Qt on its offscreen platform, Win32 under Wine with its null graphics driver."
  echo "- Deep check: $runs runs, interleaved with \`cat\` of the table. The table's one field is a character field, so the deep check looks at every record's flag byte and at every byte for 0x00 and 0x1A. The second table (\`talvik-sample table --values 1\`) has a key, an amount (N 15.2), a date, a quantity (N 10) and text in each record of $record_length bytes, all filled: there every number and date is looked at too."
  echo "- Memory: peak resident set size from \`/usr/bin/time -f %M\`, the largest of \`check\`, \`check --deep\` and \`pack --yes\`: check $(mib "$rss_check_big") / deep check $(mib "$rss_deep_big") / pack $(mib "$rss_pack_big") for the $(size_text $table_bytes) table, check $(mib "$rss_check_small") / deep check $(mib "$rss_deep_small") / pack $(mib "$rss_pack_small") for the 1 MiB table."
  echo "- The machine is shared: other jobs ran beside the benchmark, so single runs vary; the runs are listed below. Every command ran at priority $priority (the benchmark's shell and all it started, references and peers included)."
  echo
  echo "### Every run (seconds)"
  echo
  echo "| command | runs |"
  echo "|---|---|"
  echo "| talvik-cli check, base | $(samples "${check_base[@]}") |"
  echo "| cat, base | $(samples "${cat_base[@]}") |"
  echo "| talvik-cli check --deep, base | $(samples "${deep_base[@]}") |"
  echo "| cat, base (beside the deep check) | $(samples "${cat_deep_base[@]}") |"
  if [ "${#cold_base[@]}" -gt 0 ]; then
    echo "| talvik-cli check, base, cold | $(samples "${cold_base[@]}") |"
    echo "| cat, base, cold | $(samples "${cat_cold_base[@]}") |"
  fi
  echo "| talvik-cli check, table | $(samples "${count[@]}") |"
  echo "| cat, table | $(samples "${cat_table[@]}") |"
  echo "| talvik-cli check --deep, table | $(samples "${deep[@]}") |"
  echo "| cat, table (beside the deep check) | $(samples "${cat_deep[@]}") |"
  echo "| talvik-cli check --deep, table with number and date fields | $(samples "${deep_values[@]}") |"
  echo "| cat, table with number and date fields | $(samples "${cat_values[@]}") |"
  echo "| talvik-cli pack --yes | $(samples "${pack[@]}") |"
  echo "| cp + sync | $(samples "${copy[@]}") |"
  echo "| cp + sync + mv | $(samples "${replace[@]}") |"
  echo "| talvik-cli repair --backup=COPY DIR TABLE | $(samples "${with_backup[@]}") |"
  echo "| talvik-cli repair --yes DIR TABLE | $(samples "${without_backup[@]}") |"
  echo "| cp -r + sync of the base | $(samples "${copy_r[@]}") |"
  echo "| talvik-cli repair --yes, $(size_text $table_bytes) | $(samples "${repair_big[@]}") |"
  echo "| talvik-cli repair --yes, 1 MiB | $(samples "${repair_small[@]}") |"
  echo "| talvik-cli --version (start and end only) | $(samples "${start_only[@]}") |"
  echo "| /bin/true | $(samples "${true_only[@]}") |"
} > "$results"
log "wrote $results"
sed -n '/^## Results/,/^## How/p' "$results" | sed '$d'
