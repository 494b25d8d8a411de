#!/bin/sh
# Compares how long the commands of several files take in this checkout and in earlier
# commits, on tmpfs, ext4 and exFAT, with the same measurement in each: this checkout's
# bench/change_bench.cpp is copied into a detached worktree of every earlier commit
# (with only the changes its older API needs), each tree is built Release, and rounds
# alternate between the builds on every file system. Prints a table of medians, the
# ratios now/old and the whole-process syncs per command.
#
#   sudo sh bench/compare_commits.sh                      # 5 rounds, 3759cc1 and 1426e7b
#   OLD="3759cc1" ROUNDS=7 FILESYSTEMS="tmpfs ext4" sudo -E sh bench/compare_commits.sh
#
# Needs root (loop images and mounts), git, cmake, ninja, python3; exFAT needs
# mkfs.exfat (exfatprogs) and mount.exfat-fuse (exfat-fuse). The images are made under
# $IMAGES on the disk of the machine, not on tmpfs, so their syncs reach a real device.
# The raw results stay in $OUT (one JSON file per run). The old worktrees are removed
# at the end unless KEEP_WORKTREES=1. Not part of the test suite.
set -eu

REPO=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
OLD=${OLD:-"3759cc1 1426e7b"}
ROUNDS=${ROUNDS:-5}
REPETITIONS=${REPETITIONS:-3}
FILESYSTEMS=${FILESYSTEMS:-"tmpfs ext4 exfat"}
WORKTREES=${WORKTREES:-$(dirname "$REPO")}
IMAGES=${IMAGES:-/var/tmp/trellis-compare}
MOUNTS=${MOUNTS:-/mnt/trellis-compare}
OUT=${OUT:-$IMAGES/results}
JOBS=${JOBS:-6}
FILTER='^BM_(LoadProject/10000|SaveProjectNew/(10000|1000000)|SaveProjectOver/10000|FilterSetSaveNew|LotterySwitch|SaveTicketsFile/10000)$'
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$WORKTREES")} CCACHE_NOHASHDIR=1

# The builds: "now" is this checkout; each old commit gets a worktree named by its hash.
NAMES="now"
for c in $OLD; do NAMES="$NAMES old-$(echo "$c" | cut -c1-4)"; done
tree_of() {
    case $1 in
    now) echo "$REPO" ;;
    *) echo "$WORKTREES/$1" ;;
    esac
}

# Brings this checkout's change bench into an older tree: the same source and the same
# CMake target; headers that moved are included from where they were, and where the
# program kept no count of its own syncs only the whole-process count is reported.
port_bench() {
    tree=$1
    cp "$REPO/bench/change_bench.cpp" "$REPO/bench/CMakeLists.txt" "$tree/bench/"
    python3 - "$tree" <<'EOF'
import os, sys
tree = sys.argv[1]
path = os.path.join(tree, "bench/change_bench.cpp")
s = open(path).read()
if not os.path.exists(os.path.join(tree, "src/core/change/durable_files.h")):
    s = s.replace('#include "change/durable_files.h"\n#include "change/file_replacement.h"\n',
                  '#include "platform/file_replacement.h"\n')
declared = any("SyncsSoFar()" in open(os.path.join(d, f), errors="replace").read()
               for d, _, fs in os.walk(os.path.join(tree, "src")) for f in fs if f.endswith(".h"))
if not declared:
    s = s.replace("    quint64 counted = SyncsSoFar();\n", "")
    s = s.replace('    state.counters["syncs"] =\n'
                  '        benchmark::Counter(double(SyncsSoFar() - before.counted), '
                  'benchmark::Counter::kAvgIterations);\n', "")
    s = s.replace("// The syncs since before: the program's own count and the whole process's.",
                  "// The syncs since before: the whole process's (this commit keeps no count of its own).")
    if "SyncsSoFar()" in s:
        sys.exit("could not take the program's own sync count out of " + path)
open(path, "w").write(s)
EOF
}

build() {
    tree=$1
    cmake -S "$tree" -B "$tree/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
    cmake --build "$tree/build-release" --target change_bench -j "$JOBS" >/dev/null
}

echo "building now in $REPO" >&2
build "$REPO"
for c in $OLD; do
    tree=$(tree_of "old-$(echo "$c" | cut -c1-4)")
    [ -d "$tree" ] || git -C "$REPO" worktree add --detach "$tree" "$c" >/dev/null
    port_bench "$tree"
    echo "building $c in $tree" >&2
    build "$tree"
done

# The file systems, each at $MOUNTS/<name>.
mkdir -p "$IMAGES" "$OUT"
rm -f "$OUT"/*.json "$OUT"/*.err
LOOPS=""
cleanup() {
    for fs in $FILESYSTEMS; do
        mountpoint -q "$MOUNTS/$fs" && umount "$MOUNTS/$fs" || true
    done
    for l in $LOOPS; do losetup -d "$l" 2>/dev/null || true; done
    rm -f "$IMAGES"/*.img
    if [ "${KEEP_WORKTREES:-0}" != 1 ]; then
        for name in $NAMES; do
            [ "$name" = now ] || git -C "$REPO" worktree remove --force "$(tree_of "$name")" || true
        done
    fi
}
trap cleanup EXIT INT TERM
for fs in $FILESYSTEMS; do
    mkdir -p "$MOUNTS/$fs"
    case $fs in
    tmpfs) mount -t tmpfs -o size=2g tmpfs "$MOUNTS/$fs" ;;
    ext4)
        dd if=/dev/zero of="$IMAGES/ext4.img" bs=1M count=1024 status=none
        mkfs.ext4 -q -F "$IMAGES/ext4.img"
        mount -o loop "$IMAGES/ext4.img" "$MOUNTS/$fs" ;;
    exfat)
        dd if=/dev/zero of="$IMAGES/exfat.img" bs=1M count=1024 status=none
        mkfs.exfat "$IMAGES/exfat.img" >/dev/null
        loop=$(losetup -f --show "$IMAGES/exfat.img")
        LOOPS="$LOOPS $loop"
        mount.exfat-fuse "$loop" "$MOUNTS/$fs" ;;
    *) echo "unknown file system $fs" >&2; exit 2 ;;
    esac
done

# Rounds alternate the builds on each file system; every run has a fresh folder, and the
# file system is synced after it is emptied so one run's leftovers do not cost the next.
mkdir -p /tmp/trellis-compare-runtime && chmod 700 /tmp/trellis-compare-runtime
round=1
while [ "$round" -le "$ROUNDS" ]; do
    for fs in $FILESYSTEMS; do
        for name in $NAMES; do
            dir="$MOUNTS/$fs/run"
            rm -rf "$dir" && mkdir -p "$dir"
            echo "round $round $fs $name" >&2
            TMPDIR=$dir XDG_RUNTIME_DIR=/tmp/trellis-compare-runtime QT_QPA_PLATFORM=offscreen \
                "$(tree_of "$name")/build-release/bench/change_bench" \
                --benchmark_filter="$FILTER" --benchmark_repetitions="$REPETITIONS" \
                --benchmark_out="$OUT/$fs.$name.$round.json" --benchmark_out_format=json \
                >/dev/null 2>"$OUT/$fs.$name.$round.err" || echo "run failed: see $OUT/$fs.$name.$round.err" >&2
            rm -rf "$dir"
            sync -f "$MOUNTS/$fs"
        done
    done
    round=$((round + 1))
done

python3 - "$OUT" "$FILESYSTEMS" "$NAMES" <<'EOF'
import glob, json, os, statistics, sys
out, filesystems, names = sys.argv[1], sys.argv[2].split(), sys.argv[3].split()
times, syncs, rounds, loads = {}, {}, {}, []
for path in glob.glob(os.path.join(out, "*.json")):
    fs, name, rnd, _ = os.path.basename(path).split(".")
    data = json.load(open(path))
    loads.extend(data["context"].get("load_avg", [])[:1])
    for b in data["benchmarks"]:
        if b.get("run_type") != "iteration" or b.get("error_occurred"):
            continue
        key = (fs, b["run_name"], name)
        ms = b["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}[b["time_unit"]]
        times.setdefault(key, []).append(ms)
        rounds.setdefault(key, {}).setdefault(rnd, []).append(ms)
        syncs.setdefault(key, []).append(b.get("syncs whole", float("nan")))


def paired(fs, c, n):
    # The median, over rounds, of now's time over the old build's in the same round: the
    # builds of a round ran one after the other, so a slow spell of the machine weighs less.
    a, b = rounds.get((fs, c, "now"), {}), rounds.get((fs, c, n), {})
    r = [statistics.median(a[k]) / statistics.median(b[k]) for k in a if k in b]
    return statistics.median(r) if r else float("nan")


order = ["BM_LoadProject/10000", "BM_SaveProjectNew/10000", "BM_SaveProjectNew/1000000", "BM_SaveProjectOver/10000",
         "BM_FilterSetSaveNew", "BM_LotterySwitch", "BM_SaveTicketsFile/10000"]
commands = sorted({k[1] for k in times}, key=lambda c: order.index(c) if c in order else len(order))
print("Wall-clock medians in ms (samples: rounds x repetitions; [min-max]);")
print("now/old: ratio of the medians (in brackets: median of the ratios within each round)")
for fs in filesystems:
    print(f"\n{fs}")
    print(f"{'command':26}" + "".join(f"{n:>26}" for n in names) + "".join(f"{'now/' + n:>18}" for n in names[1:]))
    for c in commands:
        row, med = f"{c.replace('BM_', ''):26}", {}
        for n in names:
            v = times.get((fs, c, n), [])
            if v:
                med[n] = statistics.median(v)
                row += f"{med[n]:8.2f} [{min(v):.1f}-{max(v):.1f}] n={len(v):<2}".rjust(26)
            else:
                row += f"{'-':>26}"
        for n in names[1:]:
            row += (f"{med['now'] / med[n]:.2f} ({paired(fs, c, n):.2f})".rjust(18)
                    if "now" in med and n in med else f"{'-':>18}")
        print(row)
print("\nWhole-process syncs per command (fsync + fdatasync, SQLite's included), median")
for fs in filesystems:
    print(f"\n{fs}")
    print(f"{'command':26}" + "".join(f"{n:>12}" for n in names))
    for c in commands:
        print(f"{c.replace('BM_', ''):26}" + "".join(
            f"{statistics.median(syncs[(fs, c, n)]):12.2f}" if (fs, c, n) in syncs else f"{'-':>12}" for n in names))
if loads:
    print(f"\nload average at the runs' starts: {min(loads):.1f} to {max(loads):.1f} (8 cores shared)")
EOF
