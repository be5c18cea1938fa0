#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when some are missing.
#   install-dependencies.sh --program   only what building the program takes
#   install-dependencies.sh --linux     the Linux build and its unit, end-to-end and terminal
#                                       tests (with Debian's Russian fortunes and manual pages,
#                                       the real text the encoding check is tested on)
#   install-dependencies.sh --windows   that, and the Windows cross build (with GoogleTest's
#                                       sources, which it builds)
#   install-dependencies.sh --all       that, Wine to test the Windows program, clang with its
#                                       sanitizers, and g++ 11 (the default)
#   install-dependencies.sh --benchmark the Linux build, and the benchmarks' text and tools
# Run as root, or as a user with sudo; without either it names what is missing and stops.
set -euo pipefail

what=${1:---all}
case $what in
  --program | --linux | --windows | --all | --benchmark) ;;
  --wine) what=--all ;;  # the name it had before
  *)
    echo "usage: $0 [--program | --linux | --windows | --all | --benchmark]" >&2
    exit 2
    ;;
esac

# How to run a command as root: directly, or through sudo. Without either, stops and says
# what is missing and the command ($1) that root should run.
root=""
need_root() {
  if [ "$(id -u)" -eq 0 ]; then
    root=""
  elif command -v sudo >/dev/null 2>&1; then
    root=sudo
  else
    echo "Missing: $2" >&2
    echo "Installing it needs root, and sudo is not installed. As root, run:" >&2
    echo "  $1" >&2
    exit 1
  fi
}

install_missing() {
  local missing=() package
  if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "Not a Debian or Ubuntu system: make sure these are installed (Debian's names): $*" >&2
    return 0
  fi
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    need_root "apt-get install ${missing[*]}" "the Debian packages ${missing[*]}"
    echo "Installing: ${missing[*]}"
    $root apt-get update -qq
    $root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
      "${missing[@]}"
  fi
}

packages=(cmake ninja-build g++)
if [ "$what" = --program ]; then
  install_missing "${packages[@]}"
  exit 0
fi

# setpriv, which runs a test as an unprivileged user, comes with util-linux; fortunes-ru is
# the Russian text of the encoding tests and of the benchmarks, and manpages-ru the Russian
# text the encoding tests hold lists of abbreviations to, one that the letter statistics were
# not counted from.
packages+=(libgtest-dev tmux util-linux fortunes-ru manpages-ru locales)
case $what in
  --windows) packages+=(g++-mingw-w64-x86-64 googletest) ;;
  --all) packages+=(g++-mingw-w64-x86-64 googletest wine wine64 clang g++-11) ;;
  --benchmark) packages+=(time strace valgrind) ;;
esac
install_missing "${packages[@]}"

if [ "$what" = --all ]; then
  # The sanitizers' and libFuzzer's runtime of the clang that is installed, whatever its version.
  clang_version=$(clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n 1)
  install_missing "libclang-rt-${clang_version}-dev"
fi
[ "$what" = --all ] || [ "$what" = --linux ] || exit 0

# The messages in a Russian locale's character set are tested on Linux. Wine takes its code
# pages from the locale: ru_RU.UTF-8 gives it those of a Russian Windows (ANSI 1251, OEM
# 866), en_US.UTF-8 those of an English one (1252, 437).
for locale in ru_RU en_US; do
  if ! locale -a 2>/dev/null | grep -qix "${locale}.utf8"; then
    need_root "localedef -i $locale -f UTF-8 ${locale}.UTF-8" "the locale ${locale}.UTF-8"
    $root localedef -i "$locale" -f UTF-8 "${locale}.UTF-8"
  fi
done
