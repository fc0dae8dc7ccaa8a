#!/usr/bin/env bash
# Runs every fuzzer of the fuzz preset for SECONDS seconds each, one after the
# other, on a copy of its corpus in tests/fuzz/corpus/<name> (the committed
# corpus never grows here). Builds the preset first when needed.
#
#   scripts/fuzz.sh 10              every fuzzer, 10 s each (what CI runs)
#   scripts/fuzz.sh 600 ini box     only these
#   FUZZ_RUNS=10000000 scripts/fuzz.sh 3600
#                                   each until ten million executions, at
#                                   most an hour
#   FUZZ_TIMEOUT=60 ...             one input may take this long (s) before
#                                   it counts as a hang; raise it on a busy
#                                   machine
#
# Exits non-zero on any finding (a crash, a failed check, a leak, a timeout,
# a sanitizer report) and names the fuzzer and the reproducer; rerun one with
#   build/fuzz/bin/fuzz-<name> <reproducer>
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"

if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
    echo "usage: scripts/fuzz.sh SECONDS [fuzzer...]" >&2
    exit 2
fi
seconds="$1"
shift

build_log="$(mktemp "${TMPDIR:-/tmp}/rufana-fuzz-build.XXXXXX")"
if ! { cmake --preset fuzz && cmake --build --preset fuzz; } >"$build_log" 2>&1; then
    tail -n 40 "$build_log" >&2
    echo "fuzz: the fuzz preset does not build (clang and libclang-rt-14-dev installed?)" >&2
    rm -f "$build_log"
    exit 1
fi
rm -f "$build_log"

bin="$here/build/fuzz/bin"
if [ $# -gt 0 ]; then
    names=("$@")
else
    mapfile -t names < <(cd tests/fuzz && ls fuzz_*.cpp | sed 's/^fuzz_\(.*\)\.cpp$/\1/')
fi

# The longest input worth trying, by what a real file or line holds: a
# little beyond it, so that overlong lines and cut-off files are reached.
max_len() {
    case "$1" in
        ini) echo 4096 ;;
        wav) echo 2048 ;;
        service | decodersession) echo 9000 ;; # past the 8192-byte line limit
        box) echo 1200 ;;
        pocsag) echo 16000 ;; # a whole message at 2400 baud, 8000 Hz
        filter | fau | namelist | platformini | telnetini | decoderconfig) echo 3000 ;;
        *) echo 1024 ;;
    esac
}

work="$(mktemp -d "${TMPDIR:-/tmp}/rufana-fuzz.XXXXXX")"
trap 'rm -rf "$work"' EXIT
failed=()
for name in "${names[@]}"; do
    fuzzer="$bin/fuzz-$name"
    if [ ! -x "$fuzzer" ]; then
        echo "fuzz: no fuzzer $fuzzer" >&2
        failed+=("$name")
        continue
    fi
    corpus="$work/corpus-$name"
    artifacts="$work/findings-$name"
    mkdir -p "$corpus" "$artifacts"
    if [ -d "tests/fuzz/corpus/$name" ]; then
        cp -r "tests/fuzz/corpus/$name/." "$corpus/"
    fi
    log="$work/$name.log"
    echo "fuzz: $name for ${seconds} s"
    status=0
    ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" \
        UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}" \
        "$fuzzer" -max_total_time="$seconds" ${FUZZ_RUNS:+-runs="$FUZZ_RUNS"} -max_len="$(max_len "$name")" -timeout="${FUZZ_TIMEOUT:-10}" \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/" \
        "$corpus" >"$log" 2>&1 || status=$?
    grep -E '^stat::number_of_executed_units|^stat::average_exec_per_sec' "$log" |
        sed "s/^/fuzz: $name /" || true
    reproducers=("$artifacts"/*)
    if [ "$status" -ne 0 ] || [ -e "${reproducers[0]}" ]; then
        keep="$here/build/fuzz/findings/$name"
        mkdir -p "$keep"
        cp "$log" "$keep/" 2>/dev/null || true
        [ -e "${reproducers[0]}" ] && cp "${reproducers[@]}" "$keep/"
        echo "fuzz: FINDING in $name (exit $status); log and reproducer in $keep:" >&2
        ls "$keep" | sed 's/^/  /' >&2
        grep -E 'ERROR|runtime error|fuzz check failed|SUMMARY' "$log" | head -5 >&2 || true
        failed+=("$name")
    fi
done

if [ ${#failed[@]} -ne 0 ]; then
    echo "fuzz: findings in: ${failed[*]}" >&2
    exit 1
fi
echo "fuzz: ${#names[@]} fuzzers, no findings"
