#!/usr/bin/env bash
# Measures the program side by side with GNU sed and with a floor program that does only
# what reading the list anew for every line and flushing every line impose, and prints
# the figures with their goals. Workloads are made under build/benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-dependencies.sh --benchmark

cmake --preset native >/dev/null
cmake --build --preset native --target replace-by-list floor-program rewriting-benchmark >/dev/null
program=$PWD/build/native/replace-by-list
floor=$PWD/build/native/floor-program
work=$PWD/build/benchmark
rm -rf "$work"
mkdir -p "$work"
cd "$work"

# Best wall-clock time of three runs, in seconds, of a command run in folder $1.
best_time() {
  local folder=$1 best="" start end
  shift
  for _ in 1 2 3; do
    start=$EPOCHREALTIME
    (cd "$folder" && "$@" </dev/null >/dev/null)
    end=$EPOCHREALTIME
    best=$(awk -v s="$start" -v e="$end" -v b="$best" 'BEGIN { t = e - s; print (b == "" || t < b) ? t : b }')
  done
  echo "$best"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# Text: Russian fortunes, about 4 MB, in Windows-1251.
mkdir text
find /usr/share/games/fortunes/ru -type f ! -name '*.dat' ! -name '*.u8' -print0 | sort -z |
  xargs -0 cat | grep -v '^%$' > text/utf8.txt
iconv -c -f UTF-8 -t CP1251 text/utf8.txt > text/all.txt
while [ "$(stat -c %s text/all.txt)" -lt 4000000 ]; do cat text/all.txt text/all.txt > text/t && mv text/t text/all.txt; done
head -c 4000000 text/all.txt | LC_ALL=C sed '$d' > text/input.txt
# 200 frequent words with a lower-case letter, each replaced by its upper-case form in
# brackets: a replacement that cannot hold its search text, so sed's s///g agrees.
LC_ALL=C.UTF-8 grep -oE '[[:alpha:]]{2,}' text/utf8.txt | LC_ALL=C grep -v '[A-Za-z]' |
  LC_ALL=C.UTF-8 grep '[[:lower:]]' |
  sort | uniq -c | sort -k1,1nr -k2 | awk 'NR <= 200 { print $2 }' > text/words.txt
LC_ALL=C.UTF-8 sed 's/.*/&\n[\U&]\n/' text/words.txt | iconv -f UTF-8 -t CP1251 > text/list.txt
LC_ALL=C.UTF-8 sed 's/.*/s\/&\/[\U&\E]\/g/' text/words.txt | iconv -f UTF-8 -t CP1251 > text/list.sed
rm text/utf8.txt text/all.txt
cp -r text floor

"$program" >/dev/null </dev/null || true  # warm the binary
(cd text && LC_ALL=C sed -f list.sed input.txt > sed-output.txt)
(cd text && "$program" </dev/null >/dev/null)
cmp -s text/output.txt text/sed-output.txt || { echo "the program and sed disagree on the text"; exit 1; }

text_program=$(best_time text "$program")
text_sed=$(best_time text env LC_ALL=C sed -f list.sed -- input.txt)
text_floor=$(best_time floor "$floor")

# One line of 4 MB with a million replacements.
mkdir line
head -c 4000000 < <(yes abcd | tr -d '\n') > line/input.txt
echo >> line/input.txt
printf 'bc\nX\n\n' > line/list.txt
(cd line && "$program" </dev/null >/dev/null && LC_ALL=C sed 's/bc/X/g' input.txt > sed-output.txt)
cmp -s line/output.txt line/sed-output.txt || { echo "the program and sed disagree on the long line"; exit 1; }
line_program=$(best_time line "$program")
line_sed=$(best_time line env LC_ALL=C sed s/bc/X/g input.txt)

# 64 MB of text for the peak memory.
mkdir memory
for _ in $(seq 16); do cat text/input.txt; done > memory/input.txt
cp text/list.txt memory/list.txt
memory_kb=$(cd memory && { /usr/bin/time -f %M "$program" </dev/null >/dev/null; } 2>&1 | tail -1)

echo
echo "Text, $(stat -c %s text/input.txt) bytes in $(wc -l < text/input.txt) lines, 200 pairs:"
echo "  program ${text_program} s, sed ${text_sed} s, floor ${text_floor} s"
echo "  program / sed   = $(ratio "$text_program" "$text_sed")   (goal: at most 0.5)"
echo "  program / floor = $(ratio "$text_program" "$text_floor")   (goal: at most 1.5)"
echo "One line of 4 MB, 1,000,000 replacements of bc -> X:"
echo "  program ${line_program} s, sed ${line_sed} s"
echo "  program / sed   = $(ratio "$line_program" "$line_sed")   (goal: at most 2)"
echo "Runs of 1000 a collapsed by aa -> a:"
"$(dirname "$program")/rewriting-benchmark" | sed 's/^/  /'
echo "  (goal: near-linear, far ahead of the literal rule)"
echo "Peak memory on $(($(stat -c %s memory/input.txt) / 1000000)) MB of text, 200 pairs:"
echo "  ${memory_kb} KB   (goal: constant, a few MB)"
