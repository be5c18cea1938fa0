#!/usr/bin/env bash
# cmake --install puts the program, and nothing else, in bin/ under a prefix, where it runs
# by its name from the PATH: it answers --version and rewrites a text by a list.
#   install_test.sh CMAKE BUILD_FOLDER VERSION
set -euo pipefail
cmake=$1
build=$2
version=$3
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
