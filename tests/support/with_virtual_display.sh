#!/usr/bin/env bash
# Runs a command on a virtual X display of its own: Xvfb picks a free display number itself
# (-displayfd), so two of these never race for one, and the command starts only once the server
# accepts connections. The server goes when the command ends.
#
# with_virtual_display.sh <command> [arguments...]
set -uo pipefail
ready=$(mktemp)
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$ready" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$ready"' EXIT
for _ in $(seq 1 100); do
    [[ -s "$ready" ]] && break
    kill -0 "$server" 2>/dev/null || { echo "with_virtual_display: Xvfb did not start"; exit 1; }
    sleep 0.1
done
[[ -s "$ready" ]] || { echo "with_virtual_display: Xvfb did not become ready"; exit 1; }
export DISPLAY=":$(head -n1 "$ready")"
"$@"
