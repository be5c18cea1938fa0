#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when some are missing.
#   install-dependencies.sh --program   only what building the program takes
#   install-dependencies.sh --deb       that, and what making the .deb takes
#   install-dependencies.sh --linux     the Linux build and its unit, end-to-end and terminal
#                                       tests (with Debian's Russian fortunes and manual pages,
#                                       the real text the encoding check is tested on), and
#                                       clang-format, which checks the sources' format
#   install-dependencies.sh --windows   that, and the Windows cross build (with GoogleTest's
#                                       sources, which it builds)
#   install-dependencies.sh --all       that, Wine to test the Windows program, clang with its
#                                       sanitizers, and the oldest g++ from 11 up that is older
#                                       than the system's own (the default)
#   install-dependencies.sh --benchmark the Linux build, and the benchmarks' text and tools
#                                       (hyperfine, which times whole runs, jq, which reads
#                                       the figures from its JSON, and Hyperscan, a peer,
#                                       where the system has it)
# Run as root, or as a user with sudo; without either it names what is missing and stops.
set -euo pipefail

what=${1:---all}
case $what in
  --program | --deb | --linux | --windows | --all | --benchmark) ;;
  --wine) what=--all ;;  # the name it had before
  *)
    echo "usage: $0 [--program | --deb | --linux | --windows | --all | --benchmark]" >&2
    exit 2
    ;;
esac

# How to run a command as root: directly, or through sudo. need_root stops, without either,
# and says what is missing ($2) and the command ($1) that root should run.
root=""
can_be_root=yes
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then root=sudo; else can_be_root=""; fi
fi
need_root() {
  [ -n "$can_be_root" ] && return 0
  echo "Missing: $2" >&2
  echo "Installing it needs root, and sudo is not installed. As root, run:" >&2
  echo "  $1" >&2
  exit 1
}

# apt-get reads a name it has no package of as a pattern (a "+" is enough) and installs
# whatever matches, so every name is looked up exactly before anything is installed.
lists_updated=""
update_package_lists_once() {
  [ -n "$lists_updated" ] && return 0
  $root apt-get update -qq
  lists_updated=yes
}

# Whether the system's package lists hold a package of exactly this name that can be installed.
# (grep reads all it is given: one that stopped at the first line would fail the listing.)
installable() {
  apt-cache pkgnames "$1" 2>/dev/null | grep -xF -- "$1" >/dev/null &&
    apt-cache policy "$1" 2>/dev/null | awk '$1 == "Candidate:" && $2 != "(none)" { found = 1 }
                                               END { exit !found }'
}

installed() {
  [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]
}

debian_like() {
  command -v dpkg-query >/dev/null 2>&1 && command -v apt-get >/dev/null 2>&1
}

# Installs the packages named that are not installed yet; stops, naming them, when the
# system's package sources have no package of some name.
install_missing() {
  local missing=() unavailable=() package
  if ! debian_like; then
    echo "Not a Debian or Ubuntu system: make sure these are installed (Debian's names): $*" >&2
    return 0
  fi
  for package in "$@"; do
    installed "$package" || missing+=("$package")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  need_root "apt-get install ${missing[*]}" "the Debian packages ${missing[*]}"
  update_package_lists_once
  for package in "${missing[@]}"; do
    installable "$package" || unavailable+=("$package")
  done
  if [ ${#unavailable[@]} -gt 0 ]; then
    echo "This system's package sources have no package named: ${unavailable[*]}" >&2
    echo "Nothing was installed. Another release may call it otherwise; see the README's \"Supported\"." >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  $root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
}

# Sets chosen to the first of the packages named that is installed or can be; to nothing
# when none can. The order is the preference: a later one may be installed for another
# reason (clang brings libclang-common-N-dev, which holds the sanitizers only before LLVM 15).
first_available() {
  local package
  chosen=""
  for package in "$@"; do
    if ! installed "$package"; then
      [ -n "$can_be_root" ] && update_package_lists_once
      installable "$package" || continue
    fi
    chosen=$package
    return 0
  done
}

packages=(cmake ninja-build g++)
# CPack's .deb names the libraries the program needs, found by dpkg-shlibdeps (dpkg-dev) in
# the files that file tells are programs.
deb_packages=(dpkg-dev file)
case $what in
  --program) install_missing "${packages[@]}"; exit 0 ;;
  --deb) install_missing "${packages[@]}" "${deb_packages[@]}"; exit 0 ;;
esac

# setpriv, which runs a test as an unprivileged user, comes with util-linux; fortunes-ru is
# the Russian text of the encoding tests and of the benchmarks, and manpages-ru the Russian
# text the encoding tests hold lists of abbreviations to, one that the letter statistics were
# not counted from. mkfs.ext2 (e2fsprogs, not in every minimal system) makes the file system
# whose times are in whole seconds, and mount its loop device. Google Benchmark times the
# rewriting in the benchmark built beside the tests; the install test makes the .deb.
packages+=(libgtest-dev libbenchmark-dev tmux util-linux mount e2fsprogs fortunes-ru manpages-ru
  locales clang-format "${deb_packages[@]}")
case $what in
  --windows) packages+=(g++-mingw-w64-x86-64 googletest) ;;
  --all) packages+=(g++-mingw-w64-x86-64 googletest wine wine64 clang) ;;
  --benchmark) packages+=(time strace valgrind hyperfine jq pkg-config hunspell-ru hunspell-tools) ;;
esac
# Hyperscan, the peer the benchmark counts the list's search texts with, where the system's
# package sources have it: Debian builds it for amd64 alone, and the benchmark says when it
# is missing.
if [ "$what" = --benchmark ] && debian_like; then
  [ -n "$can_be_root" ] && ! installed libhyperscan-dev && update_package_lists_once
  if apt-cache show libhyperscan-dev >/dev/null 2>&1; then packages+=(libhyperscan-dev); fi
fi
install_missing "${packages[@]}"

if [ "$what" = --all ] && debian_like; then
  # The oldest g++ from 11 up that is older than the default one: the program is kept
  # buildable by the compilers of the older releases it supports. A system whose default is
  # its oldest has none, and scripts/test.sh says so.
  default_gcc=$(g++ -dumpversion | cut -d . -f 1)
  first_available $(seq -f 'g++-%g' 11 $((default_gcc - 1)))
  if [ -n "$chosen" ]; then
    install_missing "$chosen"
  else
    echo "No g++ older than the default g++ $default_gcc (from 11 up) in this system's package sources"
  fi
  # The sanitizers' and libFuzzer's runtime of the clang that is installed, whatever its
  # version: a package of its own since LLVM 15 (Debian 12 on), part of the common one before.
  clang_version=$(clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n 1)
  first_available "libclang-rt-${clang_version}-dev" "libclang-common-${clang_version}-dev"
  if [ -z "$chosen" ]; then
    echo "This system's package sources have neither libclang-rt-${clang_version}-dev nor" \
      "libclang-common-${clang_version}-dev, the sanitizers' runtime of clang ${clang_version}" >&2
    exit 1
  fi
  install_missing "$chosen"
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
