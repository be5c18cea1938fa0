#!/usr/bin/env bash
# Runs the test command on a fresh Debian, as a new contributor's machine would run it: a
# minimal system made by debootstrap from the archive this machine uses, the project (its
# files as they are here, committed or not) copied in, and the command run there as root.
#   test-in-chroot.sh [--release NAME] [--keep] [COMMAND...]
#     --release NAME  the Debian release (trixie unless named: bookworm, trixie, ...)
#     --keep          leaves the system in place after the run, to look into
#     COMMAND         what to run in the project's folder (bash scripts/test.sh unless given)
# The minimal system is made once per release and copied for every run; they are kept in
# $REPLACE_BY_LIST_CHROOTS (/var/tmp/replace-by-list-chroots unless set). Needs root.
set -euo pipefail
project=$(cd "$(dirname "$0")/.." && pwd)

release=trixie
keep=""
while [ $# -gt 0 ]; do
  case $1 in
    --release) release=$2; shift 2 ;;
    --keep) keep=yes; shift ;;
    -*) echo "usage: $0 [--release NAME] [--keep] [COMMAND...]" >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || set -- bash scripts/test.sh
if [ "$(id -u)" -ne 0 ]; then
  echo "Making and entering a chroot needs root." >&2
  exit 1
fi
command -v debootstrap >/dev/null 2>&1 ||
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap

# The Debian archive this machine's packages come from, the security archive aside.
mirror=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list 2>/dev/null |
  awk '/^deb / { print ($2 ~ /^\[/ ? $3 : $2) } /^URIs:/ { print $2 }' |
  grep -v security | grep -m 1 '/debian/*$' || true)
mirror=${mirror:-http://deb.debian.org/debian}

chroots=${REPLACE_BY_LIST_CHROOTS:-/var/tmp/replace-by-list-chroots}
base=$chroots/$release-base
mkdir -p "$chroots"
if [ ! -d "$base" ]; then
  echo "Making a minimal Debian $release from $mirror (once, kept in $base)"
  rm -rf "$base.partial"
  debootstrap --variant=minbase "$release" "$base.partial" "$mirror"
  mv "$base.partial" "$base"
fi

system=$(mktemp -d "$chroots/$release-run-XXXXXX")
cp -a "$base/." "$system/"
cp /etc/resolv.conf "$system/etc/resolv.conf"
# Packages installed in a chroot start no services.
printf '#!/bin/sh\nexit 101\n' > "$system/usr/sbin/policy-rc.d"
chmod 755 "$system/usr/sbin/policy-rc.d"
mkdir -p "$system/root/replace-by-list"
(cd "$project" && git ls-files -z --cached --others --exclude-standard |
  xargs -0 tar cf - --no-recursion) | tar xf - -C "$system/root/replace-by-list"

echo "Running '$*' in a fresh Debian $release ($system)"
started=$(date +%s)
status=0
# A mount namespace of its own: the system's mounts go with the run, however it ends.
unshare --mount --propagation private bash -c '
  set -e
  system=$1
  shift
  mount -t proc proc "$system/proc"
  mount -t sysfs sysfs "$system/sys"
  mount --rbind /dev "$system/dev"
  mount -t tmpfs tmpfs "$system/dev/shm"
  exec chroot "$system" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    bash -c "cd /root/replace-by-list && exec \"\$@\"" bash "$@"
' bash "$system" "$@" </dev/null || status=$?
seconds=$(($(date +%s) - started))

printf "'%s' in a fresh Debian %s: exit status %d after %d min %02d s\n" "$*" "$release" \
  "$status" $((seconds / 60)) $((seconds % 60))
if [ -n "$keep" ]; then
  echo "The system is kept in $system"
else
  rm -rf "$system"
fi
exit "$status"
