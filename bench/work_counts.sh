#!/bin/sh
# The work one command of bench/change_bench.cpp does, counted in ways a busy machine does
# not disturb, for two builds side by side: the user-space instructions of the timed part
# (callgrind, collecting only while the bench's clock runs), the system calls of the timed
# part by name (strace, cut at the bench's openings of /proc/self/io), and the bench's own
# counters (syncs, read and write calls, bytes read and written).
#
#   sh bench/work_counts.sh CASE DIR BUILD_A [BUILD_B]
#   sh bench/work_counts.sh 'SaveProjectNew/1000000' /mnt/ext4 build-rel ../old/build-rel
#
# CASE names one case of the bench without its "BM_"; DIR is the folder on the file
# system to run on (its runs' throw-away folders are made and removed there); each BUILD
# a build folder holding bench/change_bench built from this checkout's bench source (in an
# earlier commit's tree, ported as bench/compare_commits.sh does), whose marks the counts
# need. The case runs one timed iteration (--benchmark_min_time=0).
# Needs valgrind and strace; runs everything under nice -n 19. Output: OUT (default
# $DIR/work-counts) keeps callgrind's files and the strace logs. CALLGRIND=0 leaves out
# the instruction count (the same on every file system, and the slowest part).
set -eu
CASE=$1
DIR=$2
shift 2
OUT=${OUT:-$DIR/work-counts}
mkdir -p "$OUT"
export QT_QPA_PLATFORM=offscreen
for build in "$@"; do
    tag=$(echo "$build" | tr '/.' '__')
    bench="$build/bench/change_bench"
    run() {
        work=$(mktemp -d "$DIR/run.XXXXXX")
        TMPDIR=$work HOME=$work nice -n 19 "$@" --benchmark_filter="^BM_$CASE\$" --benchmark_min_time=0 \
            --benchmark_format=json 2>/dev/null
        rm -rf "$work"
    }
    counters=$(run "$bench" | python3 -c '
import json, sys
b = json.load(sys.stdin)["benchmarks"][0]
print(" ".join(f"{k}={b[k]:.0f}" for k in ("syncs whole", "disk waits", "read calls", "write calls", "bytes read", "bytes written") if k in b).replace(" calls", "_calls").replace("bytes ", "bytes_").replace("syncs whole", "syncs").replace("disk waits", "waits"))')
    instructions=-
    if [ "${CALLGRIND:-1}" != 0 ]; then
        run valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$OUT/callgrind.$tag" "$bench" >/dev/null
        instructions=$(callgrind_annotate "$OUT/callgrind.$tag" 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1; exit}')
    fi
    run strace -f -qq -o "$OUT/strace.$tag" "$bench" >/dev/null
    calls=$(python3 - "$OUT/strace.$tag" <<'PY'
import collections, re, sys
inside, counts = False, collections.Counter()
for line in open(sys.argv[1]):
    m = re.match(r"\d+\s+(?:<\.\.\. )?(\w+)", line)
    if not m:
        continue
    if "/proc/self/io" in line and "openat" in line:
        inside = not inside
        continue
    if inside and "resumed>" not in line:
        counts[m.group(1)] += 1
print(sum(counts.values()), " ".join(f"{k}:{v}" for k, v in counts.most_common()))
PY
)
    echo "$build: instructions:u=$instructions $counters syscalls=$calls"
done
