#!/usr/bin/env bash
# What Windows shows of the program without starting it, read back from the built .exe by
# MinGW's windres: the version information (Explorer's Properties, Details) with the
# project's version and the Russian description in UTF-16, the manifest and the icon.
#   windows_program_resources_test.sh PROGRAM VERSION   (VERSION as CMake has it: 1.2.3)
set -euo pipefail
program=$1
version=$2
IFS=. read -r major minor patch <<<"$version"

resources=$(x86_64-w64-mingw32-windres --input-format=coff -i "$program" -O rc) || {
  echo "FAIL: no resources could be read from $program"
  exit 1
}
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The lines between the heading of resource $1 (as "1 VERSIONINFO") and its END.
resource() {
  awk -v heading="$1" 'index($0, heading) == 1 { inside = 1 } inside { print } inside && /^END/ { exit }' <<<"$resources"
}

# UTF-8 of a windres string: its \xHHHH escapes are UTF-16 code units, here of the Basic
# Multilingual Plane, which is all a description needs.
utf8_of_escapes() {
  local text=$1 decoded="" code
  local escape='^([^\\]*)\\x([0-9a-fA-F]{4})(.*)$'
  while [[ $text =~ $escape ]]; do
    decoded+=${BASH_REMATCH[1]}
    code=$((16#${BASH_REMATCH[2]}))
    if ((code < 0x80)); then
      decoded+=$(printf "\\x$(printf %02x $code)")
    elif ((code < 0x800)); then
      decoded+=$(printf "\\x$(printf %02x $((0xC0 | code >> 6)))\\x$(printf %02x $((0x80 | (code & 0x3F))))")
    else
      decoded+=$(printf "\\x$(printf %02x $((0xE0 | code >> 12)))\\x$(printf %02x $((0x80 | (code >> 6 & 0x3F))))\\x$(printf %02x $((0x80 | (code & 0x3F))))")
    fi
    text=${BASH_REMATCH[3]}
  done
  printf '%s' "$decoded$text"
}

# The string of VALUE "$1" in the version information, decoded.
version_string() {
  local line
  line=$(resource "1 VERSIONINFO" | grep -m 1 "VALUE \"$1\"," || true)
  line=${line#*\", }
  line=${line#L}
  line=${line#\"}
  utf8_of_escapes "${line%\"}"
}

version_information=$(resource "1 VERSIONINFO")
[ -n "$version_information" ] || fail "no version information"
for field in FILEVERSION PRODUCTVERSION; do
  grep -qx " $field $major, $minor, $patch, 0" <<<"$version_information" ||
    fail "$field is not $major, $minor, $patch, 0: $(grep " $field " <<<"$version_information")"
done
# Russian, UTF-16: the block Explorer reads the strings from.
grep -q 'BLOCK "041904B0"' <<<"$version_information" || fail "no Russian UTF-16 string block"
grep -q 'VALUE "Translation", 0x419, 1200' <<<"$version_information" ||
  fail "the translation does not name the Russian UTF-16 block"
while IFS='|' read -r name expected; do
  actual=$(version_string "$name")
  [ "$actual" = "$expected" ] || fail "$name is \"$actual\", not \"$expected\""
done <<EXPECTED
FileDescription|Замена текста по списку
FileVersion|$version
ProductVersion|$version
ProductName|replace-by-list
OriginalFilename|replace-by-list.exe
InternalName|replace-by-list
EXPECTED

# The manifest the loader reads for a program: resource 1 of type 24.
manifest=$(resource "1 24 /* RT_MANIFEST */")
[ -n "$manifest" ] || fail "no manifest"
grep -q 'requestedExecutionLevel level=""asInvoker""' <<<"$manifest" ||
  fail "the manifest does not ask to run as the invoker"
while read -r guid windows; do
  grep -q "supportedOS Id=\"\"{$guid}\"\"" <<<"$manifest" || fail "the manifest does not name $windows"
done <<'SYSTEMS'
35138b9a-5d96-4fbd-8e2d-a2440225f93a Windows 7
4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38 Windows 8
1f676c76-80e1-4239-95bb-83d0f6d0da78 Windows 8.1
8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a Windows 10 and 11
SYSTEMS
# Nothing that would change how the program reads its arguments or files.
for setting in activeCodePage longPathAware; do
  if grep -q "$setting" <<<"$manifest"; then fail "the manifest sets $setting"; fi
done

# The icon Explorer shows: the first icon group, with an image of each size, each of them there.
icon_group=$(resource "1 14 /* RT_GROUP_ICON */")
[ -n "$icon_group" ] || fail "no icon group"
for size in 16 32 48; do
  octal=$(printf '\\%03o\\%03o' "$size" "$size")
  element=$(grep -F "\"$octal" <<<"$icon_group" || true)
  [ -n "$element" ] || { fail "no ${size}x$size image in the icon group"; continue; }
  index=$(sed 's/.*, \([0-9]*\),\?[[:space:]]*\/\*.*/\1/' <<<"$element")
  grep -q "^$index 3 /\* RT_ICON \*/" <<<"$resources" ||
    fail "the ${size}x$size image ($index) of the icon group is missing"
done

if [ "$failures" -gt 0 ]; then
  exit 1
fi
echo "version $version, «$(version_string FileDescription)», manifest and icon read back from $program"
