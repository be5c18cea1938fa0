#!/usr/bin/env bash
# Builds the program and runs every test: unit, end-to-end and the terminal dialogue, then
# all of them again built by clang with AddressSanitizer and UBSan, with a bounded run of
# the rewriting's fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-dependencies.sh
for preset in native sanitize; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
