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
has_dir=0
for a in "${args[@]}"; do [ "$a" = "--station-dir" ] && has_dir=1; done
if [ $has_dir -eq 0 ]; then
    mkdir -p "$here/station"
    args=(--station-dir "$here/station" "${args[@]}")
fi
exec "$here/build/release/bin/rufana" "${args[@]}"
