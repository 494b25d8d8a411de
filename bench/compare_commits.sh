#!/bin/sh
# Compares how long the commands of several files take in this checkout and in earlier
# commits, on tmpfs, ext4 and exFAT, with the same measurement in each: this checkout's
# bench/change_bench.cpp is copied into a detached worktree of every earlier commit
# (it includes from wherever that commit kept its headers, and where the commit kept no
# count of its own syncs it is told to report only the whole-process count), each tree
# is built Release, and the builds take turns on every file system round by round, the
# one that went first in a round going last in the next. Every case of the bench runs
# but the single-file baselines: both sizes of each command, warm repeats and the first
# ones (a program folder's first lottery switch, a session's first Save to Tickets
# File). Each command is timed as the user waits for it, the event loop's painting after
# the handler included.
#
# The figure of a command is the median over rounds of the ratio now/old within a round
# (the builds of a round run one after the other, so a busy spell of the machine weighs
# on both), with the quartiles of those ratios beside it and in how many rounds now was
# the quicker; then the medians of the times, of the syncs and of every wait on the disk
# per command (fsync, fdatasync and the sync_file_range calls that wait, SQLite's
# included), and the machine's load average at the runs' starts on each file system.
#
#   sudo sh bench/compare_commits.sh                      # 11 rounds (21 on tmpfs) against 6fc7198
#   OLD="6fc7198" ROUNDS=7 FILESYSTEMS="tmpfs ext4" sudo -E sh bench/compare_commits.sh
#   ROUNDS=1 TMPFS_ROUNDS=1 REPETITIONS=1 FILESYSTEMS=tmpfs sudo -E sh bench/compare_commits.sh  # a quick check
#   CASES="LoadProject|SaveProject" sudo -E sh bench/compare_commits.sh   # some commands only
#
# exFAT is mounted as a USB stick is on the desktops the program is used on: through FUSE
# (exfat-fuse), where a sync writes out all the file system's program holds of the disk;
# EXFAT_DRIVER=kernel takes the kernel's driver instead, where there is one.
#
# Wall time with the defaults (11 rounds on ext4 and exFAT, 21 on tmpfs, 2 repetitions, 2
# builds): a run of the bench takes about 15 s on tmpfs and 30 to 45 s on ext4 and exFAT
# on a busy 8-core machine, so about an hour and a half of runs, plus the builds: about
# 10 minutes into an empty compiler cache, a minute or two once the cache holds them.
# ROUNDS, TMPFS_ROUNDS, REPETITIONS and CASES scale it.
#
# Needs root (loop images and mounts); installs what it lacks on Debian (the build's
# packages through scripts/install-deps.sh, and ccache, git, e2fsprogs, mount, and
# exfat-fuse with exfatprogs when exFAT is asked for). A file system that cannot be made
# or mounted here is left out, saying so. The images are made under $IMAGES on the disk
# of the machine, not on tmpfs, so their syncs reach a real device.
#
# Nothing of the invoking user's is written: every bench process gets HOME and the XDG
# data, config, cache and runtime folders under $OUT, and the compiler cache is
# $IMAGES/ccache unless CCACHE_DIR is set. The raw results stay in $OUT (one JSON file
# per run, with the bench's stderr beside it). The builds go into "build-compare" of
# every tree; the old worktrees (under $WORKTREES) are removed at the end unless
# KEEP_WORKTREES=1. Not part of the test suite.
set -eu

REPO=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
OLD=${OLD:-"6fc7198"}
ROUNDS=${ROUNDS:-11}
# tmpfs waits on no disk: its times are the shortest and the most easily disturbed.
TMPFS_ROUNDS=${TMPFS_ROUNDS:-21}
REPETITIONS=${REPETITIONS:-2}
# Seconds each repetition of a case runs at least (Google Benchmark's --benchmark_min_time).
MIN_TIME=${MIN_TIME:-0.2}
FILESYSTEMS=${FILESYSTEMS:-"tmpfs ext4 exfat"}
WORKTREES=${WORKTREES:-$(dirname "$REPO")/trellis-compare}
IMAGES=${IMAGES:-/var/tmp/trellis-compare}
MOUNTS=${MOUNTS:-/mnt/trellis-compare}
OUT=${OUT:-$IMAGES/results}
JOBS=${JOBS:-3}
# The builds' type and folder in every tree (RelWithDebInfo and "build" take a checkout's
# own build as it is).
BUILD_TYPE=${BUILD_TYPE:-Release}
BUILD=${BUILD:-build-compare}
EXFAT_DRIVER=${EXFAT_DRIVER:-fuse}
# The cases run (a --benchmark_filter): every one but the single-file baselines.
CASES=${CASES:--Baseline}
# Each tree is built with itself as the compiler cache's base, so a source the commits
# share is compiled once for all of them, and for any other checkout built the same way.
export CCACHE_NOHASHDIR=1
export CCACHE_DIR="${CCACHE_DIR:-$IMAGES/ccache}"

# What the run needs, installed where missing.
if [ "$(id -u)" -ne 0 ]; then
    echo "run as root: the file systems are loop images and mounts" >&2
    exit 2
fi
sh "$REPO/scripts/install-deps.sh"
needed="ccache git e2fsprogs mount"
case " $FILESYSTEMS " in *" exfat "*) needed="$needed exfat-fuse exfatprogs" ;; esac
missing=""
for p in $needed; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    echo "Installing:$missing" >&2
    apt-get update -qq
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
fi
LAUNCHER=""
command -v ccache >/dev/null && LAUNCHER="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"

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
# CMake target. Where the tree's program keeps no count of its own syncs, the bench is
# told to report only the whole-process count.
port_bench() {
    tree=$1
    cp "$REPO/bench/change_bench.cpp" "$REPO/bench/CMakeLists.txt" "$tree/bench/"
    if ! grep -rqs --include='*.h' 'SyncsSoFar()' "$tree/src"; then
        sed -i '1i #define CHANGE_BENCH_WHOLE_SYNCS_ONLY 1' "$tree/bench/change_bench.cpp"
    fi
}

build() {
    tree=$1
    # shellcheck disable=SC2086
    cmake -S "$tree" -B "$tree/$BUILD" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" $LAUNCHER >/dev/null
    CCACHE_BASEDIR=$tree cmake --build "$tree/$BUILD" --target change_bench -j "$JOBS" \
        >"$tree/$BUILD/change_bench.log" 2>&1 || {
        tail -n 30 "$tree/$BUILD/change_bench.log" >&2
        echo "the build in $tree failed: see $tree/$BUILD/change_bench.log" >&2
        exit 1
    }
}

mkdir -p "$IMAGES" "$OUT" "$WORKTREES"
LOOPS=""
MOUNTED=""
cleanup() {
    for fs in $MOUNTED; do
        if mountpoint -q "$MOUNTS/$fs"; then umount "$MOUNTS/$fs" || true; fi
    done
    for l in $LOOPS; do losetup -d "$l" 2>/dev/null || true; done
    rm -f "$IMAGES"/*.img
    if [ "${KEEP_WORKTREES:-0}" != 1 ]; then
        for name in $NAMES; do
            [ "$name" = now ] || git -C "$REPO" worktree remove --force "$(tree_of "$name")" 2>/dev/null || true
        done
        rmdir "$WORKTREES" 2>/dev/null || true
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

echo "building now in $REPO" >&2
build "$REPO"
for c in $OLD; do
    tree=$(tree_of "old-$(echo "$c" | cut -c1-4)")
    [ -d "$tree" ] || { git -C "$REPO" worktree prune; git -C "$REPO" worktree add --detach "$tree" "$c" >/dev/null; }
    port_bench "$tree"
    echo "building $c in $tree" >&2
    build "$tree"
done

# The file systems, each at $MOUNTS/<name>; one that cannot be had here is left out.
mount_fs() {
    fs=$1
    mkdir -p "$MOUNTS/$fs"
    case $fs in
    tmpfs) mount -t tmpfs -o size=2g tmpfs "$MOUNTS/$fs" ;;
    ext4)
        dd if=/dev/zero of="$IMAGES/ext4.img" bs=1M count=1024 status=none &&
            mkfs.ext4 -q -F "$IMAGES/ext4.img" &&
            mount -o loop "$IMAGES/ext4.img" "$MOUNTS/$fs" ;;
    exfat)
        dd if=/dev/zero of="$IMAGES/exfat.img" bs=1M count=1024 status=none &&
            mkfs.exfat "$IMAGES/exfat.img" >/dev/null || return 1
        loop=$(losetup -f --show "$IMAGES/exfat.img") || return 1
        LOOPS="$LOOPS $loop"
        if [ "$EXFAT_DRIVER" = kernel ]; then
            mount -t exfat "$loop" "$MOUNTS/$fs"
        else
            mount.exfat-fuse "$loop" "$MOUNTS/$fs"
        fi ;;
    *) echo "unknown file system $fs" >&2; return 1 ;;
    esac
}
rm -f "$OUT"/*.json "$OUT"/*.err
USABLE=""
for fs in $FILESYSTEMS; do
    if mount_fs "$fs"; then
        MOUNTED="$MOUNTED $fs"
        USABLE="$USABLE $fs"
    else
        echo "left out: $fs cannot be made or mounted here" >&2
    fi
done
[ -n "$USABLE" ] || { echo "no file system to run on" >&2; exit 1; }

# The bench processes' own home: the change key and anything else a program keeps for
# its user lands here, never in the invoking user's folders.
HOMES="$OUT/home"
rm -rf "$HOMES" "$OUT/runtime"
mkdir -p "$HOMES/.local/share" "$HOMES/.config" "$HOMES/.cache" "$OUT/runtime"
chmod 700 "$OUT/runtime"

# The builds take turns on each file system, the order turned by one every round, so no
# build always runs first (on a disk just emptied, or a cache just warmed). Every run has
# a fresh folder, and the file system is synced after it is emptied so one run's
# leftovers do not cost the next.
rounds_of() {
    case $1 in
    tmpfs) echo "$TMPFS_ROUNDS" ;;
    *) echo "$ROUNDS" ;;
    esac
}
LAST=$ROUNDS
[ "$TMPFS_ROUNDS" -gt "$LAST" ] && LAST=$TMPFS_ROUNDS
round=1
while [ "$round" -le "$LAST" ]; do
    order=$NAMES
    turn=1
    while [ "$turn" -lt "$round" ]; do
        # shellcheck disable=SC2086
        set -- $order
        first=$1
        shift
        order="$* $first"
        turn=$((turn + 1))
    done
    for fs in $USABLE; do
        [ "$round" -le "$(rounds_of "$fs")" ] || continue
        for name in $order; do
            dir="$MOUNTS/$fs/run"
            rm -rf "$dir" && mkdir -p "$dir"
            echo "round $round $fs $name (load $(cut -d' ' -f1-3 /proc/loadavg))" >&2
            HOME=$HOMES XDG_DATA_HOME=$HOMES/.local/share XDG_CONFIG_HOME=$HOMES/.config \
                XDG_CACHE_HOME=$HOMES/.cache XDG_RUNTIME_DIR=$OUT/runtime TMPDIR=$dir \
                QT_QPA_PLATFORM=offscreen \
                "$(tree_of "$name")/$BUILD/bench/change_bench" \
                --benchmark_filter="$CASES" --benchmark_repetitions="$REPETITIONS" \
                --benchmark_min_time="$MIN_TIME" \
                --benchmark_out="$OUT/$fs.$name.$round.json" --benchmark_out_format=json \
                >/dev/null 2>"$OUT/$fs.$name.$round.err" || echo "run failed: see $OUT/$fs.$name.$round.err" >&2
            rm -rf "$dir"
            sync -f "$MOUNTS/$fs"
        done
    done
    round=$((round + 1))
done

python3 - "$OUT" "$USABLE" "$NAMES" <<'EOF'
import glob, json, os, re, statistics, sys
out, filesystems, names = sys.argv[1], sys.argv[2].split(), sys.argv[3].split()
times, counts, rounds, loads, errors, order = {}, {}, {}, {}, {}, []
for path in sorted(glob.glob(os.path.join(out, "*.json"))):
    fs, name, rnd, _ = os.path.basename(path).split(".")
    try:
        data = json.load(open(path))
    except ValueError:
        errors.setdefault((fs, "(the run)", name), "no results: see " + path[:-5] + ".err")
        continue
    loads.setdefault(fs, []).extend(data["context"].get("load_avg", [])[:1])
    for b in data["benchmarks"]:
        c = re.sub(r"/iterations:\d+$", "", b["run_name"])
        if c not in order:
            order.append(c)
        if b.get("error_occurred"):
            errors.setdefault((fs, c, name), b.get("error_message", ""))
            continue
        if b.get("run_type") != "iteration":
            continue
        key = (fs, c, name)
        ms = b["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}[b["time_unit"]]
        times.setdefault(key, []).append(ms)
        rounds.setdefault(key, {}).setdefault(rnd, []).append(ms)
        for counter in ("syncs whole", "disk waits"):
            if counter in b:
                counts.setdefault((key, counter), []).append(b[counter])


def ratios(fs, c, n):
    # now's time over the old build's within each round both ran in.
    a, b = rounds.get((fs, c, "now"), {}), rounds.get((fs, c, n), {})
    return [statistics.median(a[k]) / statistics.median(b[k]) for k in sorted(a) if k in b]


def quartiles(values):
    if len(values) < 2:
        return values[0], values[0]
    q = statistics.quantiles(values, n=4, method="inclusive")
    return q[0], q[2]


def shown(c):
    return c.replace("BM_", "")


def median_count(key, counter):
    v = counts.get((key, counter))
    return f"{statistics.median(v):.1f}" if v else "-"


print("now/old: the median over rounds of the ratio of the two builds' times within a round,")
print("[its quartiles], and in how many rounds now was the quicker.")
print("Times: medians in ms over rounds x repetitions. Per command, medians: 'syncs' every")
print("fsync and fdatasync of the process, 'waits' those and every sync_file_range that waits.")
for fs in filesystems:
    load = loads.get(fs, [])
    about = f" (load average {min(load):.1f} to {max(load):.1f} on {os.cpu_count()} cores)" if load else ""
    print(f"\n{fs}{about}")
    header = f"{'command':28}"
    for n in names[1:]:
        header += f"{'now/' + n:>28}"
    for n in names:
        header += f"{n + ' ms':>13}{'syncs':>7}{'waits':>7}"
    print(header)
    for c in order:
        row = f"{shown(c):28}"
        for n in names[1:]:
            r = ratios(fs, c, n)
            if r:
                q1, q3 = quartiles(r)
                quicker = sum(1 for x in r if x < 1)
                row += f"{statistics.median(r):.3f} [{q1:.2f}-{q3:.2f}] {quicker:>2}/{len(r):<2}".rjust(28)
            else:
                row += f"{'-':>28}"
        for n in names:
            v = times.get((fs, c, n), [])
            row += f"{statistics.median(v):13.2f}" if v else f"{'-':>13}"
            row += f"{median_count((fs, c, n), 'syncs whole'):>7}{median_count((fs, c, n), 'disk waits'):>7}"
        print(row)
if errors:
    print("\nCases that stopped with an error (first message of each):")
    for (fs, c, n), message in sorted(errors.items()):
        print(f"  {fs} {n} {shown(c)}: {message}")
EOF
