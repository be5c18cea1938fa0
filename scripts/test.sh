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
# Both check first that every C++ source is in the project's format (scripts/check-format.sh).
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

# Configures and builds preset $1; $2 and on go to cmake's configuration. The tests' own code
# is built without debug information, which takes a third and more of its compile time.
build() {
  local preset=$1 started=$SECONDS
  shift
  cmake --preset "$preset" -DREPLACE_BY_LIST_TESTS_WITH_DEBUG_INFO=OFF "$@"
  cmake --build --preset "$preset"
  steps_run+=("built $preset ($(took $started))")
}

run_tests() {
  local started=$SECONDS
  ctest --preset "$1"
  steps_run+=("tested $1 ($(took $started))")
}

# Runs the tests of the presets named, one preset after the other, in a session of their own
# (stopped with the script), their output kept for wait_for_background_tests to show.
background_tests=""
start_tests_in_background() {
  rm -f build/background-tests.log build/background-tests.steps
  setsid bash -c '
    set -e
    for preset; do
      started=$SECONDS
      ctest --preset "$preset"
      echo "tested $preset, while the next builds were made ($(took $started))" \
        >>build/background-tests.steps
    done' bash "$@" </dev/null >build/background-tests.log 2>&1 &
  background_tests=$!
  echo "Testing $* while the next builds are made (the output follows when they are over)"
}
stop_background_tests() {
  # The whole session, or the process alone if it has not made its session yet.
  [ -z "$background_tests" ] || kill -- -"$background_tests" 2>/dev/null ||
    kill "$background_tests" 2>/dev/null || true
}
trap stop_background_tests EXIT

wait_for_background_tests() {
  local status=0
  wait "$background_tests" || status=$?
  background_tests=""
  echo "--- the tests run meanwhile ---"
  cat build/background-tests.log
  echo "---"
  [ -f build/background-tests.steps ] && mapfile -t -O ${#steps_run[@]} steps_run <build/background-tests.steps
  if [ "$status" -ne 0 ]; then
    echo "Those tests failed (above)." >&2
    exit "$status"
  fi
}

# The time since $1 (in SECONDS), as minutes and seconds.
took() {
  local seconds=$((SECONDS - $1))
  printf '%d min %02d s' $((seconds / 60)) $((seconds % 60))
}
export -f took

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

# The sources' format, before anything is built: a drift fails with the command that mends it.
check_the_format() {
  local status=0
  bash scripts/check-format.sh || status=$?
  case $status in
    0) steps_run+=("checked the format of the sources") ;;
    3) steps_skipped+=("the format of the sources: no clang-format 14 here") ;;
    *) exit "$status" ;;
  esac
}

case ${1:-} in
  --linux-only)
    bash scripts/install-dependencies.sh --linux
    check_the_format
    rm -f build/*/Testing/Temporary/LastTest.log
    # A cache of an earlier full run would still point the tests at the Windows program.
    build native -DREPLACE_BY_LIST_WINDOWS_PROGRAM=
    run_tests native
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
check_the_format
rm -f build/*/Testing/Temporary/LastTest.log

build windows
build native -DREPLACE_BY_LIST_WINDOWS_PROGRAM="$PWD/build/windows/replace-by-list.exe"
# Much of the tests' time is spent waiting, on Wine and on the terminal, while a build keeps
# both cores busy: these tests run while the next builds are made.
start_tests_in_background windows native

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
  build older-gcc -DCMAKE_CXX_COMPILER="$older_gcc"
  steps_run[-1]="${steps_run[-1]/older-gcc/older-gcc with $older_gcc}"
else
  steps_skipped+=("older-gcc: this system has no g++ from 11 up older than its g++ $default_gcc")
  echo "Skipped: the build by an older g++ (this system has no g++ from 11 up older than its g++ $default_gcc)"
fi
build sanitize

wait_for_background_tests
[ -z "$older_gcc" ] || run_tests older-gcc
run_tests sanitize

started=$SECONDS
bash scripts/windows-zip.sh
steps_run+=("made the zip for Windows users ($(took $started))")
say_what_ran
