#!/usr/bin/env bash
# Wine prefixes for running the Windows program in the end-to-end tests: one for root and,
# since Wine run by root ignores access rights, one for the user nobody, both Russian (code
# pages 1251 and 866); and one English (1252 and 437), as a Russian speaker may have.
#   wine_prefixes.sh prepare FOLDER   makes FOLDER/root/prefix, FOLDER/nobody/prefix and
#                                     FOLDER/english/prefix
#   wine_prefixes.sh stop FOLDER      stops the Wine servers they started and removes FOLDER
# Making a prefix takes Wine a minute or more, so each is made once for the Wine installed and
# kept, under /tmp/replace-by-list-wine-prefixes-UID, to be copied into every FOLDER after.
set -euo pipefail
verb=$1
folder=$2
# Wine's starter for 64-bit programs and its server: on the PATH, or where Debian keeps them.
find_wine_command() {
  command -v "$1" 2>/dev/null || { [ -x "/usr/lib/wine/$1" ] && echo "/usr/lib/wine/$1"; } ||
    command -v "$2"
}
wine=$(find_wine_command wine64 wine)
wineserver=$(find_wine_command wineserver wineserver64)

language_of() {
  if [ "$1" = english ]; then echo en_US.UTF-8; else echo ru_RU.UTF-8; fi
}

# Runs "$@" with the environment of user $1 ("root", "nobody" or "english", which is root
# with an English locale).
as_user() {
  local user=$1
  shift
  local environment=(env -i "HOME=$folder/$user" "WINEPREFIX=$folder/$user/prefix" WINEDEBUG=-all
    "LANG=$(language_of "$user")" PATH=/usr/bin:/bin)
  if [ "$user" = nobody ]; then
    setpriv --reuid=65534 --regid=65534 --clear-groups "${environment[@]}" "$@"
  else
    "${environment[@]}" "$@"
  fi
}

# Runs "$@" as user $1 with its output kept aside; when it fails, says which command it was
# and shows that output, which would otherwise be lost with the test's. Wine started in a
# fresh copy of a prefix has been seen to fail once to start wineboot ("ShellExecuteEx ...
# internal error") and to start it the next time: a failed step is tried once more, with the
# user's Wine server started anew, and said so.
step() {
  local user=$1 status=0
  shift
  as_user "$user" "$@" </dev/null >"$folder/step.log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    echo "wine_prefixes.sh: failed with status $status, as $user: $*; trying once more" >&2
    as_user "$user" "$wineserver" -k >/dev/null 2>&1 || true
    as_user "$user" "$wineserver" -w >/dev/null 2>&1 || true
    as_user "$user" "$wineserver" -p >/dev/null 2>&1 || true
    status=0
    as_user "$user" "$@" </dev/null >"$folder/step.log" 2>&1 || status=$?
  fi
  if [ "$status" -ne 0 ]; then
    echo "wine_prefixes.sh: failed with status $status, as $user: $*" >&2
    echo "--- its output ---" >&2
    cat "$folder/step.log" >&2
    echo "--- end of its output ---" >&2
    exit 1
  fi
}

# Copies prefix $1 to $2: Wine's own DLLs, most of its size and never written once the
# prefix is made, as hard links; the rest (the registry, the users' folders) as files.
copy_prefix() {
  rm -rf "$2.partial"
  cp -a "$1" "$2.partial"
  rm -rf "$2.partial/drive_c/windows/system32"
  if ! cp -al "$1/drive_c/windows/system32" "$2.partial/drive_c/windows/system32" 2>/dev/null; then
    cp -a "$1/drive_c/windows/system32" "$2.partial/drive_c/windows/system32"
  fi
  mv "$2.partial" "$2"
}

# Where a made prefix is kept: by the Wine installed and the prefix's locale and user.
key=$("$wine" --version | tr -c 'A-Za-z0-9.~+-' _)
cache=/tmp/replace-by-list-wine-prefixes-$(id -u)/$key

users=(root english)
[ "$(id -u)" -eq 0 ] && users+=(nobody)

case $verb in
  prepare)
    rm -rf "$folder"
    mkdir -p "$folder" "$cache"
    chmod 755 "$folder"
    for user in "${users[@]}"; do
      kept=$cache/$(language_of "$user")-$user
      mkdir "$folder/$user"
      [ "$user" = nobody ] && chown 65534:65534 "$folder/$user"
      # Two builds testing at once make it once between them.
      exec 9>"$kept.lock"
      flock 9
      if [ ! -d "$kept" ]; then
        step "$user" "$wine" wineboot --init
        step "$user" "$wineserver" -w
        copy_prefix "$folder/$user/prefix" "$kept"
      else
        copy_prefix "$kept" "$folder/$user/prefix"
        # The users' folders of a prefix lead to the home it was made in.
        find "$folder/$user/prefix/drive_c/users" -mindepth 2 -maxdepth 2 -type l \
          -exec ln -sfn "$folder/$user" {} \;
      fi
      exec 9>&-
      # A server that stays, with the services it starts, saves every run of the program
      # the seconds of starting them. Started here, away from the tests' pipes, the services
      # do not hold a test's standard output open after the program has ended.
      step "$user" "$wineserver" -p
      step "$user" "$wine" wineboot
    done
    rm -f "$folder/step.log"
    echo "Wine prefixes ready in $folder"
    ;;
  stop)
    for user in "${users[@]}"; do
      if [ -d "$folder/$user/prefix" ]; then
        as_user "$user" "$wineserver" -k 2>/dev/null || true
        as_user "$user" "$wineserver" -w 2>/dev/null || true
      fi
    done
    rm -rf "$folder"
    ;;
esac
