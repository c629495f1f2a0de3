#!/usr/bin/env bash
# Fails when a C++ file of the repository differs from what .clang-format makes
# of it, and names the files. `scripts/check-format.sh --fix` reformats them.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

mapfile -t files < <(git ls-files '*.cpp' '*.h')

if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${files[@]}"
    exit 0
fi

if ! report="$(clang-format --dry-run -Werror "${files[@]}" 2>&1)"; then
    echo "Not formatted as .clang-format says (scripts/check-format.sh --fix mends them):" >&2
    grep -oE '^[^:]+:[0-9]+:[0-9]+: error' <<< "$report" | cut -d: -f1 | sort -u | sed 's/^/  /' >&2
    exit 1
fi
