#!/usr/bin/env bash
# Builds the program and runs every test: unit, end-to-end and the terminal dialogue.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-dependencies.sh
cmake --preset native
cmake --build --preset native
ctest --preset native
