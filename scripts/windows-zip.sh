#!/usr/bin/env bash
# Makes build/replace-by-list-windows.zip for Windows users with CPack, from the install rules
# of the windows preset: the program, cross-built and statically linked, and ПРОЧТИ.txt, the
# user's guide (docs/ПРОЧТИ.md) as plain text that Notepad shows right on every Windows.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-dependencies.sh --windows
cmake --preset windows >/dev/null
# The program and its guide alone: the tests are built and run by scripts/test.sh.
cmake --build --preset windows --target replace-by-list plain-text-guide
rm -rf build/windows/packages
cpack --config build/windows/CPackConfig.cmake -B build/windows/packages
mv build/windows/packages/replace-by-list-windows.zip build/
echo "Made build/replace-by-list-windows.zip"
