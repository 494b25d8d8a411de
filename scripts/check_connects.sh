#!/bin/sh
# Every signal of the windows reaches its handler through ConnectCommand, which shows a
# handler's failure in the "Error" box instead of letting it pass through Qt's signal
# dispatch. Lists the connections in src/gui made with a plain connect, the menu and
# tool bar items whose addAction call connects a handler itself (a receiver and member,
# or a function), and the calls Qt makes later from its event loop (QTimer::singleShot,
# callOnTimeout, QMetaObject::invokeMethod) given a handler that does not run inside
# RunReportingErrors; one that calls no handler of ours says why in a
# "// no handler: ..." comment on the line above.
set -eu
cd "$(dirname "$0")/.."
files=${*:-$(find src/gui -name '*.cpp' -o -name '*.h' | grep -v 'src/gui/widgets/command_connect.h' | sort)}
found=$(printf '%s\n' $files | xargs awk '
    function depth(s,   t, opened, closed) {
        t = s; opened = gsub(/\(/, "", t)
        t = s; closed = gsub(/\)/, "", t)
        return opened - closed
    }
    # A call that is given a handler: a member pointer, a lambda or a SLOT; one that runs
    # the handler inside RunReportingErrors shows its failure itself.
    function check() {
        if ((call ~ /&[A-Za-z_][A-Za-z0-9_]*::[A-Za-z_]/ || call ~ /\[[^]]*\][ \t]*(\(|\{|mutable)/ ||
             call ~ /SLOT\(/) && call !~ /RunReportingErrors\(/)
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
    !pending && match($0, /(addAction|singleShot|callOnTimeout|invokeMethod)\(/) && previous !~ /no handler:/ {
        start = FNR; first = $0; call = substr($0, RSTART); open = depth(call); lines = 0
        if (open <= 0) check(); else pending = 1
    }
    { previous = $0 }')
if [ -n "$found" ]; then
    echo "Connect these through ConnectCommand (widgets/command_connect.h):"
    echo "$found"
    exit 1
fi
