#!/usr/bin/env bash
# Builds and runs the tests.
#   test.sh               everything: the Linux program and, cross-built, the Windows one;
#                         unit, end-to-end (the Windows program under Wine too) and terminal
#                         tests; the unit tests of the Windows build under Wine; the program
#                         and its unit tests built by g++ 11; all the Linux tests again built
#                         by clang with AddressSanitizer and UBSan, with a bounded run of the
#                         rewriting's fuzzer; then the zip for Windows users.
#   test.sh --linux-only  the Linux program with its unit, end-to-end and terminal tests,
#                         installing only what those need.
set -euo pipefail
cd "$(dirname "$0")/.."

case ${1:-} in
  --linux-only)
    bash scripts/install-dependencies.sh --linux
    # A cache of an earlier full run would still point the tests at the Windows program.
    cmake --preset native -DREPLACE_BY_LIST_WINDOWS_PROGRAM=
    cmake --build --preset native
    ctest --preset native
    exit 0
    ;;
  "") ;;
  *)
    echo "usage: $0 [--linux-only]" >&2
    exit 2
    ;;
esac

bash scripts/install-dependencies.sh --all
cmake --preset windows
cmake --build --preset windows
ctest --preset windows

cmake --preset native -DREPLACE_BY_LIST_WINDOWS_PROGRAM="$PWD/build/windows/replace-by-list.exe"
cmake --build --preset native
ctest --preset native

cmake --preset gcc11
cmake --build --preset gcc11
ctest --preset gcc11

cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize

bash scripts/windows-zip.sh
