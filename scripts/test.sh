#!/usr/bin/env bash
# Builds the program for Linux and, cross-built, for Windows, and runs every test: unit (the
# Windows build's under Wine), end-to-end (the Windows program under Wine too) and the
# terminal dialogue; then all of them again built by clang with AddressSanitizer and UBSan,
# with a bounded run of the rewriting's fuzzer; then makes the zip for Windows users.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-dependencies.sh --wine
cmake --preset windows
cmake --build --preset windows
ctest --preset windows

cmake --preset native -DREPLACE_BY_LIST_WINDOWS_PROGRAM="$PWD/build/windows/replace-by-list.exe"
cmake --build --preset native
ctest --preset native

cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize

bash scripts/windows-zip.sh
