#!/usr/bin/env bash
# Checks that every C++ file under src/, tests/ and bench/ is formatted as the
# repository's .clang-format says. Prints the files that differ and exits
# non-zero when there are any; changes nothing. Fix with
#   clang-format -i <file>...
# Needs clang-format 14 (Debian 12's clang-format package): other versions
# format some constructs differently.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"

format="${CLANG_FORMAT:-}"
if [ -z "$format" ]; then
    for candidate in clang-format-14 clang-format; do
        if command -v "$candidate" >/dev/null; then
            format="$candidate"
            break
        fi
    done
fi
if [ -z "$format" ] || ! command -v "$format" >/dev/null; then
    echo "check-format: clang-format${format:+ ($format)} not found (Debian: apt-get install clang-format)" >&2
    exit 2
fi
version="$("$format" --version | sed -n 's/.*clang-format version \([0-9]*\).*/\1/p')"
if [ "$version" != "14" ]; then
    echo "check-format: $format is version ${version:-unknown}, the tree is formatted with 14" >&2
    exit 2
fi

mapfile -d '' files < <(find src tests bench -type f \
    \( -name '*.cpp' -o -name '*.h' -o -name '*.cc' \) -print0 2>/dev/null | sort -z)
if [ ${#files[@]} -eq 0 ]; then
    echo "check-format: no C++ files found under src/ tests/ bench/" >&2
    exit 2
fi

# One clang-format run for all files (a process per file is slow on a busy
# machine); it reports every place that differs as
# "<file>:<line>:<column>: error: code should be clang-formatted".
report="$(printf '%s\0' "${files[@]}" |
    xargs -0 "$format" --style=file --dry-run --Werror 2>&1 || true)"
mapfile -t differ < <(printf '%s\n' "$report" |
    sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if [ ${#differ[@]} -eq 0 ] && printf '%s\n' "$report" | grep -q .; then
    # Output but no place that differs: clang-format itself failed.
    printf '%s\n' "$report" >&2
    exit 2
fi

if [ ${#differ[@]} -ne 0 ]; then
    echo "check-format: ${#differ[@]} of ${#files[@]} files are not formatted (clang-format -i <file>):" >&2
    printf '  %s\n' "${differ[@]}" >&2
    exit 1
fi
echo "check-format: all ${#files[@]} files formatted"
