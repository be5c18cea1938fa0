#!/usr/bin/env bash
# Wine prefixes for running the Windows program in the end-to-end tests: one for root and,
# since Wine run by root ignores access rights, one for the user nobody, both Russian (code
# pages 1251 and 866); and one English (1252 and 437), as a Russian speaker may have.
#   wine_prefixes.sh prepare FOLDER   makes FOLDER/root/prefix, FOLDER/nobody/prefix and
#                                     FOLDER/english/prefix
#   wine_prefixes.sh stop FOLDER      stops the Wine servers they started and removes FOLDER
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

# Runs "$@" with the environment of user $1 ("root", "nobody" or "english", which is root
# with an English locale).
as_user() {
  local user=$1 language=ru_RU.UTF-8
  shift
  [ "$user" = english ] && language=en_US.UTF-8
  local environment=(env -i "HOME=$folder/$user" "WINEPREFIX=$folder/$user/prefix" WINEDEBUG=-all
    "LANG=$language" PATH=/usr/bin:/bin)
  if [ "$user" = nobody ]; then
    setpriv --reuid=65534 --regid=65534 --clear-groups "${environment[@]}" "$@"
  else
    "${environment[@]}" "$@"
  fi
}

users=(root english)
[ "$(id -u)" -eq 0 ] && users+=(nobody)

case $verb in
  prepare)
    rm -rf "$folder"
    mkdir -p "$folder"
    chmod 755 "$folder"
    for user in "${users[@]}"; do
      mkdir "$folder/$user"
      [ "$user" = nobody ] && chown 65534:65534 "$folder/$user"
      # A server that stays, with the services it starts, saves every run of the program
      # the seconds of starting them. Started here, away from the tests' pipes, the services
      # do not hold a test's standard output open after the program has ended.
      as_user "$user" "$wine" wineboot --init </dev/null >/dev/null 2>&1
      as_user "$user" "$wineserver" -w
      as_user "$user" "$wineserver" -p </dev/null >/dev/null 2>&1
      as_user "$user" "$wine" wineboot </dev/null >/dev/null 2>&1
    done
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
