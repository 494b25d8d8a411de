# Sourced by the desktop tests: what each needs before its own part. Defines skip, a work
# folder removed (with every process in pids and app) on exit, the program folder (a copy
# of the installation data beside a copy of the program, so that a run changes no file of
# the build), and start_x, which starts an X server of the given size and exports its
# DISPLAY. Expects program and installation set; sets program to the copy.

skip() {
    echo "SKIP: $*"
    exit 77
}

work=$(mktemp -d)
pids=()
app=""
cleanup() {
    [ -n "$app" ] && kill -9 "$app" 2>/dev/null
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT

folder=$work/program
mkdir -p "$folder"
cp -R "$installation"/. "$folder"/
cp "$program" "$folder"/
program=$folder/$(basename "$program")

# The X server picks a free display itself and tells its number once it takes clients.
start_x() {
    mkfifo "$work/display"
    Xvfb -displayfd 3 -screen 0 "$1"x"$2"x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    local display
    display=$(timeout 20 head -n 1 "$work/display")
    [ -n "$display" ] || { cat "$work/xvfb.log"; skip "Xvfb did not start"; }
    export DISPLAY=:$display
}
