#!/usr/bin/env bash
# Checks that every C++ source is as clang-format makes it by the project's .clang-format;
# with --fix, formats them so. The format is clang-format 14's (Debian 12's); another major
# version formats some lines otherwise, so the check is skipped there, with a line saying so.
set -euo pipefail
cd "$(dirname "$0")/.."

format=""
for candidate in clang-format-14 clang-format; do
  if command -v "$candidate" >/dev/null 2>&1 &&
     [ "$("$candidate" --version | sed -n 's/.*version \([0-9]*\)\..*/\1/p')" = 14 ]; then
    format=$candidate
    break
  fi
done
if [ -z "$format" ]; then
  echo "Format not checked: no clang-format 14 here (the sources are in its format)"
  exit 3
fi

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --fix ]; then
  "$format" -i "${sources[@]}"
  exit 0
fi
complaints=$(mktemp)
trap 'rm -f "$complaints"' EXIT
if ! "$format" --dry-run --Werror "${sources[@]}" 2>"$complaints"; then
  grep -E '^[^ ].*: (warning|error):' "$complaints" | cut -d: -f1 | sort -u |
    sed 's/^/  not formatted: /' >&2
  echo "Some sources are not in the project's format. To format them: bash scripts/check-format.sh --fix" >&2
  exit 1
fi
echo "Every C++ source is formatted"
