#!/usr/bin/env bash
# Fails, naming the files, when a C++ source is not in the house style (.clang-format).
# `clang-format -i FILE` puts a file right.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if ! report=$(clang-format --dry-run -Werror "${files[@]}" 2>&1); then
  grep -o '^[^: ]*:[0-9]*:' <<<"$report" | cut -d: -f1 | sort -u | sed 's/^/not formatted: /' >&2
  exit 1
fi
echo "formatting: ${#files[@]} files in the house style"
