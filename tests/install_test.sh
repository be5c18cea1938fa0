#!/usr/bin/env bash
# cmake --install puts the program, and nothing else, in bin/ under a prefix, where it runs
# by its name from the PATH: it answers --version and rewrites a text by a list. CPack's .deb,
# made from the same install rules, holds the program alone in /usr/bin, and it runs from there.
#   install_test.sh CMAKE CPACK BUILD_FOLDER VERSION
set -euo pipefail
cmake=$1
cpack=$2
build=$3
version=$4
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
fail() {
  echo "FAIL: $1"
  exit 1
}

"$cmake" --install "$build" --prefix "$folder/prefix"
installed=$(cd "$folder/prefix" && find . ! -type d | sort)
[ "$installed" = ./bin/replace-by-list ] || fail "installed: $(echo $installed)"

run_installed() {
  env -i "PATH=$folder/prefix/bin:/usr/bin:/bin" LC_ALL=C.UTF-8 replace-by-list "$@"
}
answer=$(run_installed --version)
[ "$answer" = "replace-by-list $version" ] || fail "--version answers \"$answer\""

mkdir "$folder/work"
cd "$folder/work"
printf 'кот сидит\nкот спит\n' > input.txt
printf 'кот\nпёс\n\n' > list.txt
printf '\n\n' | run_installed > /dev/null || fail "the installed program exited with status $?"
[ "$(cat output.txt)" = $'пёс сидит\nпёс спит' ] || fail "output.txt holds: $(cat output.txt)"
echo "installed in $folder/prefix/bin and run"

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$folder/packages" >/dev/null
deb=$(ls "$folder"/packages/*.deb)
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $2, $NF }')
[ "$files" = "-rwxr-xr-x root/root ./usr/bin/replace-by-list" ] || fail "the .deb holds: $files"
dpkg-deb -x "$deb" "$folder/unpacked"
answer=$("$folder/unpacked/usr/bin/replace-by-list" --version </dev/null)
[ "$answer" = "replace-by-list $version" ] || fail "the .deb's program answers \"$answer\""
echo "the .deb holds usr/bin/replace-by-list"
