#!/usr/bin/env bash
# Builds the program and starts it on the sample text, in a copy of sample/ under build/,
# so the tracked files stay as they are.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-dependencies.sh --program
cmake --preset program >/dev/null
cmake --build --preset program
rm -rf build/sample
cp -r sample build/sample
cd build/sample
../program/replace-by-list
echo
echo "--- build/sample/output.txt ---"
cat output.txt
