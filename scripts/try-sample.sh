#!/usr/bin/env bash
# Builds the program and starts it on the sample text, in a copy of sample/ under build/,
# so the tracked files stay as they are.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-dependencies.sh
cmake --preset native >/dev/null
cmake --build --preset native --target replace-by-list
rm -rf build/sample
cp -r sample build/sample
cd build/sample
../native/replace-by-list
echo
echo "--- build/sample/output.txt ---"
cat output.txt
