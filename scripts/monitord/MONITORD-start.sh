#!/bin/sh
# Starts the decoder service rufana-decoder for this station, on the default
# sound input, listening on the port of the station's INIsound/telnet.ini and
# accepting the login written there (the file is re-read at every login).
# The station runs this file at start-up; run.sh put it here.
here="$(cd "$(dirname "$0")" && pwd)"
station="$(dirname "$here")"
decoder="@RUFANA_DECODER@"
[ -x "$decoder" ] || decoder="$(command -v rufana-decoder)" || exit 0
pidfile="$here/rufana-decoder.pid"
if [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null; then
    exit 0
fi
# The data directory was named on a case-insensitive file system.
ini="$(find "$station" -maxdepth 2 -ipath "$station/inisound/telnet.ini" 2>/dev/null | head -n 1)"
[ -n "$ini" ] || ini="$station/INIsound/telnet.ini"
# Port: line 3, columns 1-15, as the station reads it.
port=9333
if [ -f "$ini" ]; then
    p="$(sed -n 3p "$ini" | cut -c1-15 | tr -d ' \r')"
    case "$p" in '' | *[!0-9]*) ;; *) port="$p" ;; esac
fi
nohup "$decoder" --listen "127.0.0.1:$port" --telnet-ini "$ini" \
    >>"$here/rufana-decoder.log" 2>&1 </dev/null &
echo $! >"$pidfile"
