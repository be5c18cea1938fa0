#!/usr/bin/env bash
# The zip for Windows users, made by CPack from the install rules, holds exactly the program
# and ПРОЧТИ.txt: the whole user's guide in UTF-8 with a byte-order mark and CR LF line ends,
# without Markdown's marks, which Notepad would show as they are.
#   windows_zip_test.sh CMAKE CPACK BUILD_FOLDER GUIDE
set -euo pipefail
cmake=$1
cpack=$2
build=$3
guide=$4
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
fail() {
  echo "FAIL: $1"
  exit 1
}

"$cpack" --config "$build/CPackConfig.cmake" -B "$folder/packages" >/dev/null
zip=$folder/packages/replace-by-list-windows.zip
[ -f "$zip" ] || fail "CPack made: $(ls "$folder/packages")"
listed=$("$cmake" -E tar tf "$zip" | LC_ALL=C sort | tr '\n' ' ')
[ "$listed" = "replace-by-list.exe ПРОЧТИ.txt " ] || fail "the zip holds: $listed"

mkdir "$folder/unpacked"
(cd "$folder/unpacked" && "$cmake" -E tar xf "$zip")
cmp -s "$folder/unpacked/replace-by-list.exe" "$build/replace-by-list.exe" ||
  fail "the zip's replace-by-list.exe is not the one built"
text=$folder/unpacked/ПРОЧТИ.txt

[ "$(head -c 3 "$text" | od -An -tx1 | tr -d ' ')" = efbbbf ] ||
  fail "ПРОЧТИ.txt starts with $(head -c 16 "$text" | od -An -c)"
# Every line ends with CR LF, and no CR stands anywhere else.
[ "$(tail -c 2 "$text" | od -An -c | tr -d ' ')" = '\r\n' ] || fail "ПРОЧТИ.txt does not end with CR LF"
tr -d '\r' <"$text" | sed 's/$/\r/' | cmp -s - "$text" || fail "ПРОЧТИ.txt has a line end other than CR LF"

expected_start=$'\xEF\xBB\xBFКак пользоваться\r
\r
Программа заменяет в тексте слова и фразы по вашему списку. Она работает с тремя файлами в\r
той папке, где лежит сама:\r
\r'
[ "$(head -n 5 "$text")" = "$expected_start" ] ||
  fail "ПРОЧТИ.txt starts with: $(head -n 5 "$text" | od -c | head -n 8)"
! grep -n -e '\*\*' -e '`' -e '^#' "$text" || fail "Markdown's marks are left in ПРОЧТИ.txt (above)"
# The whole guide, not a part cut out by a heading.
[ "$(wc -l <"$text")" = "$(wc -l <"$guide")" ] ||
  fail "ПРОЧТИ.txt has $(wc -l <"$text") lines, the guide $(wc -l <"$guide")"
[ "$(tail -n 1 "$text" | tr -d '\r')" = "$(tail -n 1 "$guide" | sed -e 's/`//g' -e 's/\*\*//g')" ] ||
  fail "ПРОЧТИ.txt ends with: $(tail -n 1 "$text")"
echo "the zip holds replace-by-list.exe and the guide as ПРОЧТИ.txt"
