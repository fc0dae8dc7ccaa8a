#!/usr/bin/env bash
# Installs what the tests need, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the whole test suite offscreen, then
# runs every parser's fuzzer for 10 seconds (scripts/fuzz.sh).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here"
source scripts/deps.sh
ensure_packages "${RUFANA_BUILD_PACKAGES[@]}" "${RUFANA_TEST_PACKAGES[@]}"

export QT_QPA_PLATFORM=offscreen
cmake --preset asan >/dev/null
cmake --build --preset asan
ctest --preset asan -j"$(nproc)" "$@"
scripts/fuzz.sh 10
