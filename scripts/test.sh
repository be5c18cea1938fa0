#!/usr/bin/env bash
# Builds and runs the tests.
#   test.sh               everything: the Linux program and, cross-built, the Windows one;
#                         unit, end-to-end (the Windows program under Wine too) and terminal
#                         tests; the unit tests of the Windows build under Wine; the program
#                         and its unit tests built by the oldest g++ from 11 up that the system
#                         has beside its default one; all the Linux tests again built by clang
#                         with AddressSanitizer and UBSan, with a bounded run of the rewriting's
#                         fuzzer; then the zip for Windows users.
#   test.sh --linux-only  the Linux program with its unit, end-to-end and terminal tests,
#                         installing only what those need.
# It ends by saying what it ran, what it skipped and why, and every test that skipped itself.
set -euo pipefail
cd "$(dirname "$0")/.."

steps_run=()
steps_skipped=()

# GoogleTest's skips inside a test that ctest counts as one (the end-to-end tests), counted
# by their reasons, so that a test that could not run is not taken for one that passed.
skipped_tests_of() {
  local log=$1/Testing/Temporary/LastTest.log
  [ -f "$log" ] || return 0
  awk -v build="$1" '
    /^[0-9]+\/[0-9]+ Testing: / { test = $3 }
    / Skipped$/ { reason = ""; taking = 1; next }
    /^Google Test trace:/ { taking = 0 }
    /^\[  SKIPPED \] [^ ]+ \([0-9]+ ms\)$/ {
      key = test ": " reason
      if (!(key in count)) order[++keys] = key
      count[key]++
      taking = 0
      next
    }
    taking { reason = reason (reason == "" ? "" : " ") $0 }
    END { for (i = 1; i <= keys; i++) printf "  %s, %s: %d\n", build, order[i], count[order[i]] }' "$log"
}

# Configures, builds and tests one preset; $2 and on go to cmake's configuration.
build_and_test() {
  local preset=$1 started=$SECONDS
  shift
  cmake --preset "$preset" "$@"
  cmake --build --preset "$preset"
  ctest --preset "$preset"
  steps_run+=("$preset ($(took $started))")
}

# The time since $1 (in SECONDS), as minutes and seconds.
took() {
  local seconds=$((SECONDS - $1))
  printf '%d min %02d s' $((seconds / 60)) $((seconds % 60))
}

say_what_ran() {
  local skipped
  echo
  echo "Ran, in $(took 0):"
  printf '  %s\n' "${steps_run[@]}"
  if [ ${#steps_skipped[@]} -gt 0 ]; then
    echo "Skipped:"
    printf '  %s\n' "${steps_skipped[@]}"
  fi
  skipped=$(for build in build/*/; do skipped_tests_of "${build%/}"; done)
  if [ -n "$skipped" ]; then
    echo "Tests that skipped themselves:"
    echo "$skipped"
  fi
}

case ${1:-} in
  --linux-only)
    bash scripts/install-dependencies.sh --linux
    rm -f build/*/Testing/Temporary/LastTest.log
    # A cache of an earlier full run would still point the tests at the Windows program.
    build_and_test native -DREPLACE_BY_LIST_WINDOWS_PROGRAM=
    say_what_ran
    exit 0
    ;;
  "") ;;
  *)
    echo "usage: $0 [--linux-only]" >&2
    exit 2
    ;;
esac

bash scripts/install-dependencies.sh --all
steps_run+=("installing what was missing ($(took 0))")
rm -f build/*/Testing/Temporary/LastTest.log

build_and_test windows
build_and_test native -DREPLACE_BY_LIST_WINDOWS_PROGRAM="$PWD/build/windows/replace-by-list.exe"

# The oldest g++ that install-dependencies.sh found beside the default one, if any.
default_gcc=$(g++ -dumpversion | cut -d . -f 1)
older_gcc=""
for version in $(seq 11 $((default_gcc - 1))); do
  if command -v "g++-$version" >/dev/null 2>&1; then
    older_gcc=g++-$version
    break
  fi
done
if [ -n "$older_gcc" ]; then
  build_and_test older-gcc -DCMAKE_CXX_COMPILER="$older_gcc"
  steps_run[-1]="${steps_run[-1]/older-gcc/older-gcc with $older_gcc}"
else
  steps_skipped+=("older-gcc: this system has no g++ from 11 up older than its g++ $default_gcc")
  echo "Skipped: the build by an older g++ (this system has no g++ from 11 up older than its g++ $default_gcc)"
fi

build_and_test sanitize

started=$SECONDS
bash scripts/windows-zip.sh
steps_run+=("the zip for Windows users ($(took $started))")
say_what_ran
