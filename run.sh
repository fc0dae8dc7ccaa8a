#!/usr/bin/env bash
# Installs what the station needs, builds it and starts it.
# Usage: ./run.sh [--station-dir DIR] [further arguments for rufana]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here"
source scripts/deps.sh
ensure_packages "${RUFANA_BUILD_PACKAGES[@]}" pulseaudio-utils

cmake --preset release >/dev/null
cmake --build --preset release

args=("$@")
station=""
prev=""
for a in "${args[@]}"; do
    [ "$prev" = "--station-dir" ] && station="$a"
    prev="$a"
done
if [ -z "$station" ]; then
    station="$here/station"
    args=(--station-dir "$station" "${args[@]}")
fi
mkdir -p "$station"

# The station starts and stops its decoder service through these files; put
# ours (rufana-decoder) in place where the station has none.
monitord="$(find "$station" -maxdepth 1 -iname monitord -type d | head -n 1)"
[ -n "$monitord" ] || monitord="$station/monitord"
mkdir -p "$monitord"
for f in MONITORD-start.sh _stop.sh install-dienst.sh; do
    if [ -z "$(find "$monitord" -maxdepth 1 -iname "$f" | head -n 1)" ]; then
        sed "s|@RUFANA_DECODER@|$here/build/release/bin/rufana-decoder|" \
            "$here/scripts/monitord/$f" >"$monitord/$f"
        chmod +x "$monitord/$f"
    fi
done
exec "$here/build/release/bin/rufana" "${args[@]}"
