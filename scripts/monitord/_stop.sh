#!/bin/sh
# Stops the decoder service that MONITORD-start.sh started for this station.
here="$(cd "$(dirname "$0")" && pwd)"
pidfile="$here/rufana-decoder.pid"
[ -f "$pidfile" ] || exit 0
pid="$(cat "$pidfile")"
# Only our own process: a pid may have been reused since.
if [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "rufana-decoder" ]; then
    kill "$pid" 2>/dev/null
fi
rm -f "$pidfile"
