#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when some are missing.
#   install-dependencies.sh             the Linux build and its tests
#   install-dependencies.sh --program   only what building the program takes
#   install-dependencies.sh --windows   the Linux build, its tests and the Windows cross build
#                                       (with GoogleTest's sources, built by it)
#   install-dependencies.sh --wine      all that, and Wine to test the Windows program
#   install-dependencies.sh --benchmark the Linux build, and the benchmarks' text and tools
set -euo pipefail

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

install_missing() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

program=(cmake ninja-build g++)
if [ "${1:-}" = --program ]; then
  install_missing "${program[@]}"
  exit 0
fi

packages=("${program[@]}" clang libgtest-dev tmux locales util-linux)
case ${1:-} in
  --windows) packages+=(g++-mingw-w64-x86-64 googletest) ;;
  --wine) packages+=(g++-mingw-w64-x86-64 googletest wine wine64) ;;
  --benchmark) packages+=(fortunes-ru time) ;;
esac
install_missing "${packages[@]}"

# The sanitizers' and libFuzzer's runtime of the clang that is installed, whatever its version.
clang_version=$(clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n 1)
install_missing "libclang-rt-${clang_version}-dev"

# Wine takes its code pages from the locale: ru_RU.UTF-8 gives it those of a Russian
# Windows (ANSI 1251, OEM 866), en_US.UTF-8 those of an English one (1252, 437).
if [ "${1:-}" = --wine ]; then
  for locale in ru_RU en_US; do
    if ! locale -a 2>/dev/null | grep -qix "${locale}.utf8"; then
      $sudo localedef -i "$locale" -f UTF-8 "${locale}.UTF-8"
    fi
  done
fi
