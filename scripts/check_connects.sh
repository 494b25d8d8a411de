#!/bin/sh
# Every signal of the windows reaches its handler through ConnectCommand, which shows a
# handler's failure in the "Error" box instead of letting it pass through Qt's signal
# dispatch. Lists the connections in src/gui made with a plain connect, and the menu and
# tool bar items whose addAction call connects a handler itself (a receiver and member,
# or a function); one that calls no handler of ours says why in a "// no handler: ..."
# comment on the line above.
set -eu
cd "$(dirname "$0")/.."
files=${*:-$(find src/gui -name '*.cpp' -o -name '*.h' | grep -v 'src/gui/widgets/command_connect.h' | sort)}
found=$(printf '%s\n' $files | xargs awk '
    function depth(s,   t, opened, closed) {
        t = s; opened = gsub(/\(/, "", t)
        t = s; closed = gsub(/\)/, "", t)
        return opened - closed
    }
    # An addAction call that is given a handler: a member pointer, a lambda or a SLOT.
    function check() {
        if (call ~ /&[A-Za-z_][A-Za-z0-9_]*::[A-Za-z_]/ || call ~ /\[[^]]*\][ \t]*(\(|\{|mutable)/ ||
            call ~ /SLOT\(/)
            print FILENAME ":" start ":" first
        pending = 0
    }
    FNR == 1 { pending = 0; previous = "" }
    /(^|[^A-Za-z0-9_])(QObject::)?connect\(/ && previous !~ /no handler:/ {
        print FILENAME ":" FNR ":" $0 }
    pending {
        call = call " " $0; open += depth($0); lines++
        if (open <= 0 || lines > 8) check()
    }
    !pending && /addAction\(/ && previous !~ /no handler:/ {
        start = FNR; first = $0; call = substr($0, index($0, "addAction(")); open = depth(call); lines = 0
        if (open <= 0) check(); else pending = 1
    }
    { previous = $0 }')
if [ -n "$found" ]; then
    echo "Connect these through ConnectCommand (widgets/command_connect.h):"
    echo "$found"
    exit 1
fi
