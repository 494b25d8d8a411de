#!/bin/bash
# Starts the real program again and again under a real X server (Xvfb, 1366x768) and
# window manager (openbox) while every core is kept busy, ending the runs by turns with a
# normal close and a kill. Each start's frame is read once it has been still for two
# seconds: every frame must lie whole on the screen, at the first start's place.
#
# usage: window_placement.sh PROGRAM INSTALLATION_DATA [STARTS]
# Exits 77 (skipped) only when the X server or the window manager cannot be run here.
set -u

program=$1
installation=$2
starts=${3:-10}
screen_w=1366
screen_h=768

for tool in Xvfb openbox xdotool xwininfo xprop; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done

. "$(dirname "$0")/desktop_session.sh"
start_x "$screen_w" "$screen_h"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
wm=""
for _ in $(seq 600); do
    wm=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -o '0x[0-9a-f]*')
    [ -n "$wm" ] && break
    sleep 0.1
done
[ -n "$wm" ] || { cat "$work/openbox.log"; skip "openbox did not start"; }

# Every core busy for the whole run.
cores=$(nproc)
for _ in $(seq "$cores"); do
    (while :; do :; done) &
    pids+=($!)
done

# The outermost window the window manager put around window $1: its frame.
frame_of() {
    local w=$1 parent root
    while :; do
        local tree
        tree=$(xwininfo -id "$w" -tree 2>/dev/null) || return 1
        root=$(sed -n 's/^ *Root window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$tree")
        parent=$(sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$tree")
        [ -n "$parent" ] || return 1
        [ "$parent" = "$root" ] && break
        w=$parent
    done
    echo "$w"
}

now_ms() {
    local t=${EPOCHREALTIME/./}
    echo $((t / 1000))
}

# "x y width height" of window $1.
geometry_of() {
    xwininfo -id "$1" 2>/dev/null | awk '
        /Absolute upper-left X:/ { x = $NF }
        /Absolute upper-left Y:/ { y = $NF }
        /^ *Width:/ { w = $NF }
        /^ *Height:/ { h = $NF }
        END { if (w != "") print x, y, w, h }'
}

failures=0
first=""
report=""
for start in $(seq "$starts"); do
    QT_QPA_PLATFORM=xcb "$program" >"$work/run$start.log" 2>&1 &
    app=$!
    # The main window: the program's shown window whose title names the program.
    client=""
    for _ in $(seq 600); do
        for w in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
            case $(xdotool getwindowname "$w" 2>/dev/null) in
            *Generator) client=$w ;;
            esac
        done
        [ -n "$client" ] && break
        kill -0 "$app" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$client" ]; then
        echo "start $start: no main window within 60 s"
        cat "$work/run$start.log"
        failures=$((failures + 1))
        kill -9 "$app" 2>/dev/null
        wait "$app" 2>/dev/null
        app=""
        continue
    fi
    # The frame's place once it has not changed for two seconds (at most 30 s).
    place=""
    changed=$(now_ms)
    still=""
    while [ $(($(now_ms) - changed)) -lt 30000 ]; do
        frame=$(frame_of "$client") && now=$(geometry_of "$frame") || now=""
        if [ -z "$now" ] || [ "$now" != "$place" ]; then
            place=$now
            changed=$(now_ms)
        elif [ $(($(now_ms) - changed)) -ge 2000 ]; then
            still=1
            break
        fi
        sleep 0.1
    done
    read -r x y w h <<<"$place"
    report="$report $x,$y ${w}x$h;"
    if [ -z "$still" ]; then
        echo "start $start: the frame did not keep still (last $place)"
        failures=$((failures + 1))
    elif [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + w)) -gt $screen_w ] || [ $((y + h)) -gt $screen_h ]; then
        echo "start $start: frame $x,$y ${w}x$h is not whole on the ${screen_w}x$screen_h screen"
        failures=$((failures + 1))
    elif [ -z "$first" ]; then
        first=$place
    elif [ "$place" != "$first" ]; then
        echo "start $start: frame $x,$y ${w}x$h, the first start's was $first"
        failures=$((failures + 1))
    fi

    # Ended by turns: close, kill, kill, close, ...
    if [ $(((start + 1) / 2 % 2)) -eq 1 ]; then
        xdotool windowactivate --sync "$client" key --clearmodifiers alt+F4 2>/dev/null
        ended=""
        for _ in $(seq 300); do
            kill -0 "$app" 2>/dev/null || { ended=1; break; }
            sleep 0.1
        done
        if [ -z "$ended" ]; then
            echo "start $start: a normal close did not end the program within 30 s"
            failures=$((failures + 1))
            kill -9 "$app" 2>/dev/null
        fi
    else
        kill -9 "$app" 2>/dev/null
    fi
    wait "$app" 2>/dev/null
    app=""
done

echo "frames:$report"
if [ $failures -ne 0 ]; then
    echo "$failures of $starts starts failed"
    exit 1
fi
echo "all $starts frames whole on the screen at $first"
