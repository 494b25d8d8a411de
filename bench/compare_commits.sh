#!/bin/sh
# Compares how long the commands of several files take in this checkout and in earlier
# commits, on tmpfs, ext4 and exFAT, with the same measurement in each: this checkout's
# bench/change_bench.cpp is copied into a detached worktree of every earlier commit
# (it includes from wherever that commit kept its headers, and where the commit kept no
# count of its own syncs it is told to report only the whole-process count), each tree
# is built Release, and rounds alternate between the builds on every file system. Every
# case of the bench runs but the single-file baselines: both sizes of each command,
# warm repeats and the first ones (a program folder's first lottery switch, a session's
# first Save to Tickets File). Prints a table of medians, the ratios now/old and the
# whole-process syncs per command.
#
#   sudo sh bench/compare_commits.sh                      # 5 rounds, 3759cc1 and 1426e7b
#   OLD="3759cc1" ROUNDS=7 FILESYSTEMS="tmpfs ext4" sudo -E sh bench/compare_commits.sh
#   ROUNDS=1 REPETITIONS=1 FILESYSTEMS=tmpfs sudo -E sh bench/compare_commits.sh   # a quick check
#
# Wall time with the defaults (5 rounds x 2 repetitions, 3 file systems, 3 builds: 45
# runs of the bench): about 20 to 25 minutes of runs, a round (every file system and build
# once) taking 4 to 5 minutes on a busy 8-core machine (a run about 15 s on tmpfs, 30 to
# 45 s on ext4 and exFAT), plus the builds: about 10 minutes into an empty compiler
# cache, a minute or two once the cache holds them. ROUNDS and REPETITIONS scale it.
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
OLD=${OLD:-"3759cc1 1426e7b"}
ROUNDS=${ROUNDS:-5}
REPETITIONS=${REPETITIONS:-2}
# Seconds each repetition of a case runs at least (Google Benchmark's --benchmark_min_time).
MIN_TIME=${MIN_TIME:-0.2}
FILESYSTEMS=${FILESYSTEMS:-"tmpfs ext4 exfat"}
WORKTREES=${WORKTREES:-$(dirname "$REPO")/trellis-compare}
IMAGES=${IMAGES:-/var/tmp/trellis-compare}
MOUNTS=${MOUNTS:-/mnt/trellis-compare}
OUT=${OUT:-$IMAGES/results}
JOBS=${JOBS:-6}
BUILD=build-compare
# The cases run (a --benchmark_filter): every one but the single-file baselines.
CASES=${CASES:--Baseline}
# One base over this checkout and the worktrees, so a source the commits share is
# compiled once for all of them.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$REPO")}" CCACHE_NOHASHDIR=1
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
    cmake -S "$tree" -B "$tree/$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release $LAUNCHER >/dev/null
    cmake --build "$tree/$BUILD" --target change_bench -j "$JOBS" >"$tree/$BUILD/change_bench.log" 2>&1 || {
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
        # The kernel's driver where there is one, as a USB stick is mounted; else FUSE.
        mount -t exfat "$loop" "$MOUNTS/$fs" 2>/dev/null || mount.exfat-fuse "$loop" "$MOUNTS/$fs" ;;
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

# Rounds alternate the builds on each file system; every run has a fresh folder, and the
# file system is synced after it is emptied so one run's leftovers do not cost the next.
round=1
while [ "$round" -le "$ROUNDS" ]; do
    for fs in $USABLE; do
        for name in $NAMES; do
            dir="$MOUNTS/$fs/run"
            rm -rf "$dir" && mkdir -p "$dir"
            echo "round $round $fs $name" >&2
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
times, syncs, rounds, loads, errors, order = {}, {}, {}, [], {}, []
for path in sorted(glob.glob(os.path.join(out, "*.json"))):
    fs, name, rnd, _ = os.path.basename(path).split(".")
    try:
        data = json.load(open(path))
    except ValueError:
        errors.setdefault((fs, "(the run)", name), "no results: see " + path[:-5] + ".err")
        continue
    loads.extend(data["context"].get("load_avg", [])[:1])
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
        syncs.setdefault(key, []).append(b.get("syncs whole", float("nan")))


def paired(fs, c, n):
    # The median, over rounds, of now's time over the old build's in the same round: the
    # builds of a round ran one after the other, so a slow spell of the machine weighs less.
    a, b = rounds.get((fs, c, "now"), {}), rounds.get((fs, c, n), {})
    r = [statistics.median(a[k]) / statistics.median(b[k]) for k in a if k in b]
    return statistics.median(r) if r else float("nan")


def shown(c):
    return c.replace("BM_", "")


commands = order
print("Wall-clock medians in ms (samples: rounds x repetitions; [min-max]);")
print("now/old: ratio of the medians (in brackets: median of the ratios within each round)")
for fs in filesystems:
    print(f"\n{fs}")
    print(f"{'command':28}" + "".join(f"{n:>26}" for n in names) + "".join(f"{'now/' + n:>18}" for n in names[1:]))
    for c in commands:
        row, med = f"{shown(c):28}", {}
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
    print(f"{'command':28}" + "".join(f"{n:>12}" for n in names))
    for c in commands:
        print(f"{shown(c):28}" + "".join(
            f"{statistics.median(syncs[(fs, c, n)]):12.2f}" if (fs, c, n) in syncs else f"{'-':>12}" for n in names))
if errors:
    print("\nCases that stopped with an error (first message of each):")
    for (fs, c, n), message in sorted(errors.items()):
        print(f"  {fs} {n} {shown(c)}: {message}")
if loads:
    print(f"\nload average at the runs' starts: {min(loads):.1f} to {max(loads):.1f} ({os.cpu_count()} cores shared)")
EOF
