#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when some are missing.
#   install-dependencies.sh             the Linux build and its tests
#   install-dependencies.sh --windows   the Windows cross build too
#   install-dependencies.sh --wine      the Windows cross build and Wine to test it
set -euo pipefail

packages=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev tmux locales util-linux)
case ${1:-} in
  --windows) packages+=(g++-mingw-w64-x86-64) ;;
  --wine) packages+=(g++-mingw-w64-x86-64 wine wine64) ;;
esac

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Wine takes its code pages from the locale: ru_RU.UTF-8 gives it those of a Russian
# Windows (ANSI 1251, OEM 866).
if [ "${1:-}" = --wine ] && ! locale -a 2>/dev/null | grep -qix 'ru_RU.utf8'; then
  $sudo localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
fi
