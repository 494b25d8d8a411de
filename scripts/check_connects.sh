#!/bin/sh
# Every signal of the windows reaches its handler through ConnectCommand, which shows a
# handler's failure in the "Error" box instead of letting it pass through Qt's signal
# dispatch. Lists the connections in src/gui made with a plain connect; one that calls
# no handler of ours says why in a "// no handler: ..." comment on the line above.
set -eu
cd "$(dirname "$0")/.."
found=$(find src/gui -name '*.cpp' -o -name '*.h' | grep -v 'src/gui/widgets/command_connect.h' | sort |
    xargs awk '/(^|[^A-Za-z0-9_])(QObject::)?connect\(/ && previous !~ /no handler:/ {
                   print FILENAME ":" FNR ":" $0 }
               { previous = $0 }')
if [ -n "$found" ]; then
    echo "Connect these through ConnectCommand (widgets/command_connect.h):"
    echo "$found"
    exit 1
fi
