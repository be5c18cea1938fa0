#!/usr/bin/env bash
# Makes build/replace-by-list_VERSION_ARCH.deb for Linux users with CPack, from the install
# rules of the program preset: the program in /usr/bin, depending on the libraries it links.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-dependencies.sh --deb
cmake --preset program >/dev/null
cmake --build --preset program
rm -rf build/program/packages
cpack --config build/program/CPackConfig.cmake -B build/program/packages
deb=$(ls build/program/packages/*.deb)
mv "$deb" build/
echo "Made build/$(basename "$deb")"
