#!/bin/bash
# Starts the real program under a real X server (Xvfb, 1366x768) and window manager
# (openbox) while another program's window, one the window manager keeps above others,
# covers the screen and has the user's focus. The start has something to say before its
# main window opens (a damaged record of a change of several files): its box must come
# above that window and take the focus, or the program seems not to start at all.
#
# usage: start_warning_on_top.sh PROGRAM INSTALLATION_DATA
# Exits 77 (skipped) only when the X server or the window manager cannot be run here.
set -u

program=$1
installation=$2

for tool in Xvfb openbox xdotool xmessage xprop; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -f /etc/xdg/openbox/rc.xml ] || { echo "SKIP: openbox has no rc.xml to start from"; exit 77; }

. "$(dirname "$0")/desktop_session.sh"
# A journal that is empty: the start finds it damaged and says so.
: >"$folder/trellisgram.journal"
start_x 1366 768

# openbox as installed, keeping the other program's window above others, as a user may
# have a player or a chat window kept.
sed 's|<applications>|<applications><application title="OtherProgram"><layer>above</layer></application>|' \
    /etc/xdg/openbox/rc.xml >"$work/rc.xml"
openbox --sm-disable --config-file "$work/rc.xml" >"$work/openbox.log" 2>&1 &
pids+=($!)
wm=""
for _ in $(seq 600); do
    wm=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -o '0x[0-9a-f]*')
    [ -n "$wm" ] && break
    sleep 0.1
done
[ -n "$wm" ] || { cat "$work/openbox.log"; skip "openbox did not start"; }

active_window() {
    xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | grep -o '0x[0-9a-f]*'
}
top_window() {
    xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null | grep -o '0x[0-9a-f]*' | tail -n 1
}

# The other program, over the whole screen, with the user's focus.
xmessage -geometry 1300x680+20+40 -title OtherProgram "another program the user works in" \
    >"$work/other.log" 2>&1 &
pids+=($!)
other=""
for _ in $(seq 600); do
    other=$(xdotool search --onlyvisible --name '^OtherProgram$' 2>/dev/null | head -n 1)
    [ -n "$other" ] && [ $(($(active_window))) -eq "$other" ] && break
    sleep 0.1
done
[ -n "$other" ] && [ $(($(active_window))) -eq "$other" ] || {
    echo "the other program's window did not open with the focus within 60 s"
    exit 1
}
xdotool mousemove 600 300 click 1

QT_QPA_PLATFORM=xcb "$program" >"$work/run.log" 2>&1 &
app=$!
box=""
for _ in $(seq 600); do
    for w in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
        [ "$(xdotool getwindowname "$w" 2>/dev/null)" = Warning ] && box=$w
    done
    [ -n "$box" ] && break
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$box" ]; then
    echo "the start's warning did not open within 60 s"
    cat "$work/run.log"
    exit 1
fi

# Where the window manager put the box once it has settled: the same for a second.
failures=0
last=""
for _ in $(seq 100); do
    now="$(active_window) $(top_window)"
    [ "$now" = "$last" ] && break
    last=$now
    sleep 1
done
read -r active top <<<"$last"
if [ $((active)) -ne "$box" ]; then
    echo "the start's warning does not have the focus (the active window is $active)"
    failures=$((failures + 1))
fi
if [ $((top)) -ne "$box" ]; then
    echo "the start's warning is not above every other window (the top one is $top)"
    failures=$((failures + 1))
fi
[ $failures -eq 0 ] || exit 1
echo "the start's warning opened above the other program's window, with the focus"
