#!/usr/bin/env bash
# Makes build/replace-by-list-windows.zip for Windows users: the program, cross-built and
# statically linked, and ПРОЧТИ.txt, the README's Russian instructions in UTF-8 with a
# byte-order mark and CR LF line ends, which Notepad shows right on every Windows (in
# Windows-1251 they would be garbage wherever the system's code page is another).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-dependencies.sh --windows
cmake --preset windows >/dev/null
# The program alone: its tests are built and run by scripts/test.sh.
cmake --build --preset windows --target replace-by-list

staging=build/windows-zip
rm -rf "$staging" build/replace-by-list-windows.zip
mkdir -p "$staging"
cp build/windows/replace-by-list.exe "$staging/"
# The section from its heading to the next one, without Markdown's marks.
sed -n '/^## Как пользоваться/,/^## /p' README.md | sed '$d' |
  sed -e 's/^## //' -e 's/\*\*//g' -e 's/`//g' | sed 's/$/\r/' |
  { printf '\xEF\xBB\xBF'; cat; } > "$staging/ПРОЧТИ.txt"
(cd "$staging" && cmake -E tar cf ../replace-by-list-windows.zip --format=zip replace-by-list.exe ПРОЧТИ.txt)
echo "Made build/replace-by-list-windows.zip"
