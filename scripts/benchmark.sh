#!/usr/bin/env bash
# Measures the program on Russian texts side by side with: block floor programs that do only
# what a program that gives every block the list of its moment must (read a block, read
# list.txt, write the block), on Linux and, under Wine, on Windows; its own one-thread form
# (built with REPLACE_BY_LIST_ONE_THREAD), idle, under a busy loop on each of its processors
# and pinned to one processor, to show what the workers gain and that they cost nothing when
# processors are short; the program runs on P processors (P = the machine's, at most 8, by
# taskset); peers that only count the list's search texts (Hyperscan, where the system has
# it, and grep -F -o); GNU sed; and, on long lines, the build before blocks (REFERENCE,
# a0a96f9 unless given). Checks first that every workload's output is the one-thread form's,
# the reference build's and, where it can, sed's; counts the program's system calls, the share
# of a run that looking at a large list takes, and peak memory; and prints the figures with
# their goals. Whole runs are timed by hyperfine, runs under load in turns by the script
# itself (hyperfine runs all of one command first), the rewriting of a long line by Google
# Benchmark (benchmarks/rewriting_benchmark.cpp); JSON is read with jq. Workloads, and
# hyperfine's and Google Benchmark's own reports, are made under build/benchmark. RUNS (5
# unless given) is how many timed runs each command has.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-dependencies.sh --benchmark
bash scripts/install-dependencies.sh --all >/dev/null

cmake --preset native >/dev/null
cmake --build --preset native --target replace-by-list block-floor-program rewriting-benchmark \
  plain-pair-loop >/dev/null
cmake --preset windows >/dev/null
cmake --build --preset windows >/dev/null
program=$PWD/build/native/replace-by-list
floor=$PWD/build/native/block-floor-program
plain_loop=$PWD/build/native/plain-pair-loop
# The one-thread form in a build folder of its own, the program alone.
one_thread_build=$PWD/build/benchmark-one-thread
cmake --preset native -B "$one_thread_build" -DREPLACE_BY_LIST_ONE_THREAD=ON >/dev/null
cmake --build "$one_thread_build" --target replace-by-list >/dev/null
one_thread=$one_thread_build/replace-by-list
# Hyperscan's count, built by CMake where pkg-config finds the library.
hyperscan=$PWD/build/native/hyperscan-count
hyperscan_missing=""
if ! pkg-config --exists libhs 2>/dev/null; then
  hyperscan_missing="pkg-config finds no libhs (Debian's libhyperscan-dev, built for amd64 alone; this is $(dpkg --print-architecture 2>/dev/null || uname -m))"
elif ! cmake --build --preset native --target hyperscan-count >/dev/null; then
  hyperscan_missing="benchmarks/hyperscan_count.cpp did not build"
fi
windows_program=$PWD/build/windows/replace-by-list.exe
windows_floor=$PWD/build/windows/block-floor-program.exe
wine_prefixes=$PWD/tests/wine_prefixes.sh
work=$PWD/build/benchmark
rm -rf "$work"
mkdir -p "$work"

# The build before blocks, from its files exported into a folder of their own, for the long
# lines: the program alone. The folder names the commit it holds, and is made again for another.
reference_commit=${REFERENCE:-a0a96f9}
reference_tree=$PWD/build/benchmark-reference
reference=$reference_tree/build/program/replace-by-list
reference_missing=""
reference_hash=$(git rev-parse --verify --quiet "$reference_commit^{commit}" || true)
if [ ! -x "$reference" ] || [ "$(cat "$reference_tree/exported-commit" 2>/dev/null)" != "$reference_hash" ]; then
  rm -rf "$reference_tree"
  mkdir -p "$reference_tree"
  if ! { [ -n "$reference_hash" ] && git archive "$reference_hash" | tar -x -C "$reference_tree" &&
         (cd "$reference_tree" && cmake --preset program >/dev/null &&
          cmake --build --preset program --target replace-by-list >/dev/null 2>&1) &&
         echo "$reference_hash" > "$reference_tree/exported-commit"; }; then
    reference_missing="the build before blocks ($reference_commit) could not be built here"
  fi
fi
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
cd "$work"
# The processors the program is given: the first P of the machine's, at most 8.
processors=$(nproc)
((processors > 8)) && processors=8
cpus=0-$((processors - 1))
on_p=(taskset -c "$cpus")

# The best wall-clock time, in seconds, of each command given, all run in folder $1 by one
# hyperfine, side by side: one after the other, each after a warm-up run that fills the
# caches, with no shell between hyperfine and the command, standard input /dev/null. A
# command is one string, as a shell would split it (words quoted by command_line). Sets best
# to the times, in the commands' order. Standard output goes where commands_output says
# (hyperfine's --output): grep stops at its first match when it writes to /dev/null, and is
# given a pipe.
runs=${RUNS:-5}
timings=0
commands_output=null
best_times() {
  local folder=$1 report
  shift
  timings=$((timings + 1))
  report=$work/timing-$timings
  (cd "$folder" && hyperfine --shell=none --warmup 1 --runs "$runs" --style basic \
     --output "$commands_output" --export-json "$report.json" "$@" >"$report.txt" 2>&1) ||
    { cat "$report.txt"; exit 1; }
  # In six significant digits, as awk prints a number.
  mapfile -t best < <(jq -r '.results[].min' "$report.json" | awk '{ print $1 + 0 }')
  [ ${#best[@]} -eq $# ] || { echo "hyperfine's $report.json holds no time for some command"; exit 1; }
}
command_line() { printf '%q ' "$@"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# A folder $1 with the first $2 bytes of whole lines of the Russian text, and a list of the
# $3 most frequent words, each replaced by its upper-case form in brackets: a replacement
# that cannot hold its search text or any other word of the list, so sed's s///g agrees. The
# words, in UTF-8 and in the list's Windows-1251 that the peers search for.
make_workload() {
  local folder=$1 bytes=$2 pairs=$3
  mkdir "$folder"
  head -c "$bytes" all.txt | LC_ALL=C sed '$d' > "$folder/input.txt"
  head -n "$pairs" words.txt > "$folder/words.txt"
  iconv -f UTF-8 -t CP1251 "$folder/words.txt" > "$folder/words-cp1251.txt"
  LC_ALL=C.UTF-8 sed 's/.*/&\n[\U&]\n/' "$folder/words.txt" | iconv -f UTF-8 -t CP1251 > "$folder/list.txt"
  LC_ALL=C.UTF-8 sed 's/.*/s\/&\/[\U&\E]\/g/' "$folder/words.txt" | iconv -f UTF-8 -t CP1251 > "$folder/list.sed"
}

# Russian fortunes in Windows-1251, repeated to 4 MB, and their words, most frequent first.
find /usr/share/games/fortunes/ru -type f ! -name '*.dat' ! -name '*.u8' -print0 | sort -z |
  xargs -0 cat | grep -v '^%$' > utf8.txt
iconv -c -f UTF-8 -t CP1251 utf8.txt > all.txt
while [ "$(stat -c %s all.txt)" -lt 16000000 ]; do cat all.txt all.txt > t && mv t all.txt; done
LC_ALL=C.UTF-8 grep -oE '[[:alpha:]]{2,}' utf8.txt | LC_ALL=C grep -v '[A-Za-z]' |
  LC_ALL=C.UTF-8 grep '[[:lower:]]' |
  sort | uniq -c | sort -k1,1nr -k2 | awk '{ print $2 }' > words.txt

make_workload text 4000000 200
make_workload pairs-2000 1000000 2000
make_workload dictionary 16000000 40000
# 64 MB of text, 200 pairs: the text of the 4 MB workload sixteen times.
mkdir big
for _ in $(seq 16); do cat text/input.txt; done > big/input.txt
cp text/list.txt text/list.sed text/words.txt text/words-cp1251.txt big/
# One line of 64 MB with two pairs, one that shortens it and one that lengthens it back, and
# a line of 16 MB of runs of a that aa -> a collapses, which makes the rule search again after
# every replacement.
mkdir line-64 line-16
head -c 64000000 < <(yes abcd | tr -d '\n') > line-64/input.txt
echo >> line-64/input.txt
printf 'ab\nX\n\ncd\nYY\n\n' > line-64/list.txt
awk 'BEGIN { run = sprintf("%1000s-", ""); gsub(/ /, "a", run); for (i = 0; i < 16000; i++) printf "%s", run; print "" }' > line-16/input.txt
printf 'aa\na\n\n' > line-16/list.txt
# One line of 16 MB that a pair lengthens by half, to 24 MB.
mkdir line-lengthened
head -c 16000000 < <(yes abcd | tr -d '\n') > line-lengthened/input.txt
echo >> line-lengthened/input.txt
printf 'ab\nXYZW\n\n' > line-lengthened/list.txt
for folder in text pairs-2000 dictionary big line-64 line-16 line-lengthened; do
  cp -r "$folder" "$folder-reference"
  cp -r "$folder" "$folder-one-thread"
  (cd "$folder" && "$program" </dev/null >/dev/null 2>&1)
done
# Whether one thread rewrites or two, the output is the same. The program's warnings (its
# hints about letter case, on these lists) are not the benchmark's output.
for folder in text pairs-2000 dictionary big line-64 line-16 line-lengthened; do
  (cd "$folder-one-thread" && "$one_thread" </dev/null >/dev/null 2>&1)
  cmp -s "$folder/output.txt" "$folder-one-thread/output.txt" ||
    { echo "the program and its one-thread form disagree on $folder"; exit 1; }
done
# Every output is the build before blocks' own: what the pairs make of a line never changed.
if [ -z "$reference_missing" ]; then
  for folder in text pairs-2000 dictionary big line-64 line-16 line-lengthened; do
    (cd "$folder-reference" && "$reference" </dev/null >/dev/null)
    cmp -s "$folder/output.txt" "$folder-reference/output.txt" ||
      { echo "the program and the build before blocks disagree on $folder"; exit 1; }
  done
fi
# sed with 40,000 commands takes minutes: the dictionary is checked against the reference
# build and the tests' literal rule instead.
for folder in text pairs-2000; do
  (cd "$folder" && LC_ALL=C sed -f list.sed input.txt > sed-output.txt)
  cmp -s "$folder/output.txt" "$folder/sed-output.txt" ||
    { echo "the program and sed disagree on $folder"; exit 1; }
done

# What the run starts that would outlive it, stopped however it ends: the busy loops of the
# runs under load, and Wine's servers.
busy_loops=()
stop_busy_loops() {
  [ ${#busy_loops[@]} -gt 0 ] || return 0
  kill "${busy_loops[@]}" 2>/dev/null || true
  wait "${busy_loops[@]}" 2>/dev/null || true
  busy_loops=()
}
wine_started=""
clean_up() {
  stop_busy_loops
  [ -z "$wine_started" ] || bash "$wine_prefixes" stop "$work/wine-prefixes" >/dev/null 2>&1 || true
}
trap clean_up EXIT

# The Windows program's output under Wine, in a prefix of this run's own.
wine_started=yes
bash "$wine_prefixes" prepare "$work/wine-prefixes" >/dev/null
wine=$(command -v wine64 || { [ -x /usr/lib/wine/wine64 ] && echo /usr/lib/wine/wine64; } || command -v wine)
# The words of a command that runs the rest under Wine.
in_wine=(env -i HOME="$work/wine-prefixes/root" WINEPREFIX="$work/wine-prefixes/root/prefix" WINEDEBUG=-all
  LANG=ru_RU.UTF-8 PATH=/usr/bin:/bin "$wine")
mkdir wine
cp big/input.txt big/list.txt wine/
(cd wine && "${in_wine[@]}" "$windows_program" </dev/null >/dev/null)
sed 's/\r*$/\r/' big/output.txt | cmp -s - wine/output.txt ||
  { echo "the Windows program and the Linux one disagree"; exit 1; }

# Each workload's commands in the workload's own folder, their outputs checked above: what
# one writes there, output.txt, the next writes over, as a run that starts after another would.
echo "Timing the workloads with hyperfine, $runs runs of each command after a warm-up"
best_times text "$(command_line "$program")" "$(command_line "$floor")" \
  "$(command_line env LC_ALL=C sed -f list.sed -- input.txt)"
text_program=${best[0]} text_floor=${best[1]} text_sed=${best[2]}
# The peers count the occurrences of the list's search texts in its Windows-1251, the bytes
# the program searches for: Hyperscan every one, from a database compiled before, untimed;
# grep -F -o the leftmost longest of each line, and writes them out.
grep_count=(env LC_ALL=C grep -F -o -f words-cp1251.txt input.txt)
hyperscan_count=("$hyperscan" count words-cp1251.hs input.txt)
hyperscan_timing=()
if [ -z "$hyperscan_missing" ]; then
  for folder in big dictionary; do
    (cd "$folder" && "$hyperscan" compile words-cp1251.txt words-cp1251.hs)
  done
  hyperscan_timing=("$(command_line "${hyperscan_count[@]}")")
fi
# The program, its block floor, its one-thread form and the peers on workload $1. Sets
# program_time, floor_time, one_thread_time, grep_time and hyperscan_time (empty without it).
time_beside_the_peers() {
  commands_output=pipe
  best_times "$1" "$(command_line "${on_p[@]}" "$program")" "$(command_line "$floor")" \
    "$(command_line "$one_thread")" "$(command_line "${grep_count[@]}")" "${hyperscan_timing[@]}"
  commands_output=null
  program_time=${best[0]} floor_time=${best[1]} one_thread_time=${best[2]} grep_time=${best[3]}
  hyperscan_time=${best[4]:-}
}
time_beside_the_peers big
big_program=$program_time big_floor=$floor_time big_one_thread=$one_thread_time
big_grep=$grep_time big_hyperscan=$hyperscan_time
best_times pairs-2000 "$(command_line "$program")" "$(command_line "$floor")"
pairs_program=${best[0]} pairs_floor=${best[1]}
time_beside_the_peers dictionary
dictionary_program=$program_time dictionary_floor=$floor_time dictionary_one_thread=$one_thread_time
dictionary_grep=$grep_time dictionary_hyperscan=$hyperscan_time
# What the peers found, for the printout.
big_grep_matches=$(cd big && "${grep_count[@]}" | wc -l)
dictionary_grep_matches=$(cd dictionary && "${grep_count[@]}" | wc -l)
if [ -z "$hyperscan_missing" ]; then
  big_hyperscan_matches=$(cd big && "${hyperscan_count[@]}")
  dictionary_hyperscan_matches=$(cd dictionary && "${hyperscan_count[@]}")
fi

# The program beside its one-thread form on the 64 MB text, idle, under a busy loop on each of
# the P processors and pinned to one processor: medians of runs in turns (program, one-thread form, program...),
# after a warm-up run of each, so that what else the machine does falls on both alike.
# The time of one run, in seconds, of the command given, by bash's own clock.
seconds_of_a_run() {
  local start=${EPOCHREALTIME/[.,]/} end
  "$@" </dev/null >/dev/null 2>&1 || { echo "$* failed in $PWD" >&2; return 1; }
  end=${EPOCHREALTIME/[.,]/}
  awk -v microseconds=$((end - start)) 'BEGIN { print microseconds / 1e6 }'
}
median() {
  printf '%s\n' "$@" | sort -g |
    awk '{ t[NR] = $1 } END { print NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'
}
# In folder $1, the words after it (taskset, say) before each command. Sets median_program
# and median_one_thread.
medians_in_turns() {
  local folder=$1 turn time program_times=() one_thread_times=()
  shift
  cd "$folder"
  "$@" "$program" </dev/null >/dev/null 2>&1
  "$@" "$one_thread" </dev/null >/dev/null 2>&1
  for ((turn = 0; turn < runs; turn++)); do
    time=$(seconds_of_a_run "$@" "$program")
    program_times+=("$time")
    time=$(seconds_of_a_run "$@" "$one_thread")
    one_thread_times+=("$time")
  done
  cd "$work"
  median_program=$(median "${program_times[@]}")
  median_one_thread=$(median "${one_thread_times[@]}")
}
echo "Timing the program and its one-thread form in turns, $runs runs of each after a warm-up"
medians_in_turns big "${on_p[@]}"
idle_program=$median_program idle_one_thread=$median_one_thread
# A busy loop on each of the P processors, which the program's threads then share with them.
for ((processor = 0; processor < processors; processor++)); do
  taskset -c "$processor" bash -c 'while :; do :; done' &
  busy_loops+=($!)
done
medians_in_turns big "${on_p[@]}"
busy_program=$median_program busy_one_thread=$median_one_thread
stop_busy_loops
medians_in_turns big taskset -c 0
pinned_program=$median_program pinned_one_thread=$median_one_thread
if [ -z "$reference_missing" ]; then
  best_times line-64 "$(command_line "$program")" "$(command_line "$reference")"
  line64_program=${best[0]} line64_reference=${best[1]}
  best_times line-16 "$(command_line "$program")" "$(command_line "$reference")"
  line16_program=${best[0]} line16_reference=${best[1]}
fi

# The Windows program and its floor under Wine.
best_times wine "$(command_line "${in_wine[@]}" "$windows_program")" \
  "$(command_line "${in_wine[@]}" "$windows_floor")"
wine_program=${best[0]} wine_floor=${best[1]}

# Replacements that make texts: the 200 most frequent words of the text as written, capitals
# and one-letter words among them (В, А, И), each -> its upper-case form in brackets, which
# holds such words; beside its twin, the same texts each -> as many # in brackets, which make
# none. 16 MB of the text, on one thread.
mkdir making-texts making-texts-twin
head -c 16000000 all.txt | LC_ALL=C sed '$d' > making-texts/input.txt
cp making-texts/input.txt making-texts-twin/
LC_ALL=C.UTF-8 grep -oE '[[:alpha:]]+' utf8.txt | LC_ALL=C grep -v '[A-Za-z]' |
  sort | uniq -c | sort -k1,1nr -k2 | awk 'NR <= 200 { print $2 }' > making-texts/words.txt
LC_ALL=C.UTF-8 sed 's/.*/&\n[\U&]\n/' making-texts/words.txt | iconv -f UTF-8 -t CP1251 > making-texts/list.txt
LC_ALL=C.UTF-8 sed 'p; s/./#/g; s/.*/[&]\n/' making-texts/words.txt | iconv -f UTF-8 -t CP1251 > making-texts-twin/list.txt
cp -r making-texts making-texts-reference
(cd making-texts && "$one_thread" </dev/null >/dev/null 2>&1)
(cd making-texts-twin && "$one_thread" </dev/null >/dev/null 2>&1)
if [ -z "$reference_missing" ]; then
  (cd making-texts-reference && "$reference" </dev/null >/dev/null 2>&1)
  cmp -s making-texts/output.txt making-texts-reference/output.txt ||
    { echo "the program and the build before blocks disagree on the texts made"; exit 1; }
fi
best_times making-texts "$(command_line "$one_thread")"
making_texts=${best[0]}
best_times making-texts-twin "$(command_line "$one_thread")"
making_texts_twin=${best[0]}

# A big list: 200,000 Russian word forms of small letters (every sixth of those hunspell-ru's
# dictionary unfolds to by unmunch, in their sorted order), each -> its upper-case form in
# brackets, on 16 MB of the text, on one thread; the same list on an empty text, for the time
# of taking it.
mkdir word-forms word-forms-list
unmunch /usr/share/hunspell/ru_RU.dic /usr/share/hunspell/ru_RU.aff 2>/dev/null |
  LC_ALL=C.UTF-8 sort -u | LC_ALL=C.UTF-8 grep -E '^[[:lower:]]+$' | LC_ALL=C grep -v '[A-Za-z]' |
  awk 'NR % 6 == 1 && ++taken <= 200000' > word-forms/words.txt
LC_ALL=C.UTF-8 sed 's/.*/&\n[\U&]\n/' word-forms/words.txt | iconv -c -f UTF-8 -t CP1251 > word-forms/list.txt
head -c 16000000 all.txt | LC_ALL=C sed '$d' > word-forms/input.txt
cp word-forms/list.txt word-forms-list/
: > word-forms-list/input.txt
cp -r word-forms word-forms-reference
(cd word-forms && "$one_thread" </dev/null >/dev/null 2>&1)
if [ -z "$reference_missing" ]; then
  (cd word-forms-reference && "$reference" </dev/null >/dev/null 2>&1)
  cmp -s word-forms/output.txt word-forms-reference/output.txt ||
    { echo "the program and the build before blocks disagree on the word forms"; exit 1; }
fi
best_times word-forms "$(command_line "$one_thread")"
word_forms=${best[0]}
best_times word-forms-list "$(command_line "$one_thread")"
word_forms_list=${best[0]}
# What the program says goes to standard error too, before the peak that time writes last.
word_forms_kb=$(cd word-forms && { /usr/bin/time -f %M "$one_thread" </dev/null >/dev/null; } 2>&1 | tail -1)

# Pairs whose texts earlier pairs took away: 1024 lines of 4000 letters of 16, 16 pairs that
# each take a letter away (-> its capital), then the 4096 pairs of three of those letters,
# which the walk finds in every line and which are all gone by their turn. Against the same
# 16 pairs alone, and against the plain loop over every pair, both on one thread.
mkdir taken-away taken-away-16 taken-away-plain
awk 'BEGIN { srand(7); for (l = 0; l < 1024; l++) { s = ""; for (i = 0; i < 4000; i++) s = s sprintf("%c", 97 + int(rand() * 16)); print s } }' > taken-away/input.txt
awk 'BEGIN { for (i = 0; i < 16; i++) printf "%c\n%c\n\n", 97 + i, 65 + i }' > taken-away-16/list.txt
{ cat taken-away-16/list.txt
  awk 'BEGIN { for (i = 0; i < 4096; i++) printf "%c%c%c\nX\n\n", 97 + int(i / 256), 97 + int(i / 16) % 16, 97 + i % 16 }'
} > taken-away/list.txt
cp taken-away/input.txt taken-away-16/
cp taken-away/input.txt taken-away/list.txt taken-away-plain/
(cd taken-away && "$one_thread" </dev/null >/dev/null)
(cd taken-away-16 && "$one_thread" </dev/null >/dev/null)
(cd taken-away-plain && "$plain_loop")
cmp -s taken-away/output.txt taken-away-plain/output.txt ||
  { echo "the program and the plain loop disagree on the pairs taken away"; exit 1; }
cmp -s taken-away/output.txt taken-away-16/output.txt ||
  { echo "the 16 pairs alone and with the 4096 after them disagree"; exit 1; }
best_times taken-away "$(command_line "$one_thread")" "$(command_line "$plain_loop")"
taken_away_program=${best[0]} taken_away_plain=${best[1]}
best_times taken-away-16 "$(command_line "$one_thread")"
taken_away_16=${best[0]}

# One line of 4 MB with a million replacements.
mkdir line
head -c 4000000 < <(yes abcd | tr -d '\n') > line/input.txt
echo >> line/input.txt
printf 'bc\nX\n\n' > line/list.txt
cp -r line line-one-thread
(cd line && "$program" </dev/null >/dev/null 2>&1 && LC_ALL=C sed 's/bc/X/g' input.txt > sed-output.txt)
cmp -s line/output.txt line/sed-output.txt || { echo "the program and sed disagree on the long line"; exit 1; }
(cd line-one-thread && "$one_thread" </dev/null >/dev/null 2>&1)
cmp -s line/output.txt line-one-thread/output.txt ||
  { echo "the program and its one-thread form disagree on the long line"; exit 1; }
best_times line "$(command_line "$program")" "$(command_line env LC_ALL=C sed s/bc/X/g input.txt)"
line_program=${best[0]} line_sed=${best[1]}

# System calls on the 4 MB text, whatever the program's own threads do.
calls=$(cd text && strace -c -f -o ../strace.txt "$program" </dev/null >/dev/null 2>&1 && awk '$NF == "total" { print $4 }' ../strace.txt)
calls_per_mb=$(awk -v c="$calls" -v b="$(stat -c %s text/input.txt)" 'BEGIN { printf "%.0f", c / (b / 1000000) }')

# The share of the run on 16 MB with 40,000 pairs that looking at list.txt takes, in
# instructions, which do not vary from run to run.
(cd dictionary && valgrind --tool=callgrind --callgrind-out-file=../callgrind.out "$program" </dev/null >/dev/null 2>&1)
# Every function's inclusive count, over every thread, without the annotated source.
look_share=$(callgrind_annotate --inclusive=yes --threshold=100 --auto=no callgrind.out 2>/dev/null | awk '
  /PROGRAM TOTALS/ { gsub(",", "", $1); total = $1 }
  /current_replacement_list::bring_up_to_date/ && look == "" { gsub(",", "", $1); look = $1 }
  END { printf "%.2f", 100 * look / total }')

# Peak memory: the 64 MB of text, the dictionary, and the long lines beside the reference.
# The figure goes to a file of its own: the program's warnings share standard error.
peak_kb() { (cd "$1" && /usr/bin/time -f %M -o peak-memory.txt "${@:2}" </dev/null >/dev/null 2>&1 &&
  cat peak-memory.txt); }
memory_kb=$(peak_kb big "${on_p[@]}" "$program")
one_thread_memory_kb=$(peak_kb big "$one_thread")
dictionary_kb=$(peak_kb dictionary "${on_p[@]}" "$program")
one_thread_dictionary_kb=$(peak_kb dictionary "$one_thread")
line64_kb=$(peak_kb line-64 "$program")
line16_kb=$(peak_kb line-16 "$program")
lengthened_kb=$(peak_kb line-lengthened "$program")
if [ -z "$reference_missing" ]; then
  line64_reference_kb=$(peak_kb line-64-reference "$reference")
  line16_reference_kb=$(peak_kb line-16-reference "$reference")
fi

# The rewriting of one long line alone, by Google Benchmark; it checks first that the fast
# rewriting makes what the literal rule makes.
"$(dirname "$program")/rewriting-benchmark" --benchmark_out=rewriting.json --benchmark_out_format=json \
  >rewriting.txt 2>&1 || { cat rewriting.txt; exit 1; }
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
# The time of one rewriting, in seconds, of the benchmark named.
rewriting_time() {
  jq -r --arg name "$1" '.benchmarks[] | select(.name == $name) | .real_time / 1000' rewriting.json |
    awk '{ print $1 + 0 }'
}
rewriting_small_fast=$(rewriting_time fast_rewriting_of_runs_of_a/256)
rewriting_small_literal=$(rewriting_time literal_rewriting_of_runs_of_a/256)
rewriting_large_fast=$(rewriting_time fast_rewriting_of_runs_of_a/4000)

lines() { wc -l < "$1/input.txt"; }
kilobytes() { echo $(($(stat -c %s "$1") / 1000)); }
megabytes() { echo $(($(stat -c %s "$1") / 1000000)); }
# Nanoseconds per byte of input.
per_byte() { awk -v t="$1" -v b="$(stat -c %s "$2")" 'BEGIN { printf "%.2f", t * 1e9 / b }'; }
# Peak memory in KB as a multiple of a file's size.
times_the() { awk -v k="$1" -v b="$(stat -c %s "$2")" 'BEGIN { printf "%.2f", k * 1000 / b }'; }
echo
echo "Load average (1, 5, 15 min) before: $load_before, after: $load_after, on $(nproc) cores; the program on P = $processors of them (taskset -c $cpus)"
# The larger of a times the floor and b times the one-thread form over P: the goal beside the
# floor, a ratio to the program's time.
goal_of() {
  awk -v p="$1" -v f="$2" -v a="$3" -v o="$4" -v b="$5" -v n="$processors" \
    'BEGIN { g = a * f; if (b * o / n > g) g = b * o / n; printf "%.3f s (%.2f times the floor): %s", g, g / f, p <= g ? "met" : "not met" }'
}
echo "Text, $(kilobytes text/input.txt) KB in $(lines text) lines, 200 pairs:"
echo "  program ${text_program} s, sed ${text_sed} s, block floor ${text_floor} s"
echo "  program / sed   = $(ratio "$text_program" "$text_sed")   (goal: at most 0.4)"
echo "  program / block floor = $(ratio "$text_program" "$text_floor")"
echo "  system calls: ${calls} in all, ${calls_per_mb} per MB of text   (goal: at most 100 per MB)"
# The peers' figures on workload $1 beside the program's time $2: grep's time and matches,
# Hyperscan's time and occurrences, and Hyperscan's goal, if any.
report_peers() {
  local folder=$1 program_time=$2 grep_time=$3 grep_matches=$4 hyperscan_time=$5
  local hyperscan_matches=$6 goal=$7
  echo "  peers counting the $(wc -l < "$folder/words.txt") search texts in the same text (Windows-1251):"
  if [ -z "$hyperscan_missing" ]; then
    echo "    Hyperscan ${hyperscan_time} s, ${hyperscan_matches} occurrences: program on $processors / Hyperscan on one = $(ratio "$program_time" "$hyperscan_time")${goal}"
  else
    echo "    Hyperscan skipped: $hyperscan_missing"
  fi
  echo "    grep -F -o ${grep_time} s, ${grep_matches} matches: program / grep = $(ratio "$program_time" "$grep_time")"
}
echo "Text, $(megabytes big/input.txt) MB in $(lines big) lines, 200 pairs:"
echo "  program ${big_program} s ($(per_byte "$big_program" big/input.txt) ns a byte), one-thread form ${big_one_thread} s ($(per_byte "$big_one_thread" big/input.txt) ns a byte), block floor ${big_floor} s ($(per_byte "$big_floor" big/input.txt) ns a byte)"
echo "  one-thread form / block floor = $(ratio "$big_one_thread" "$big_floor")   (goal: at most 5)"
echo "  program on $processors / one-thread form = $(ratio "$big_program" "$big_one_thread")"
echo "  program on $processors / block floor = $(ratio "$big_program" "$big_floor")   (goal: at most max(1.5 x the floor, 1.25 x one thread / $processors) = $(goal_of "$big_program" "$big_floor" 1.5 "$big_one_thread" 1.25))"
memory_goal_kb=$((16 * 1024 + 3 * 1024 * (processors - 1)))
echo "  peak memory: program on $processors ${memory_kb} KB   (goal: at most 16 MB + 3 MB for each worker past the first = ${memory_goal_kb} KB: $([ "$memory_kb" -le "$memory_goal_kb" ] && echo met || echo not met)), one-thread form ${one_thread_memory_kb} KB"
report_peers big "$big_program" "$big_grep" "$big_grep_matches" "$big_hyperscan" \
  "${big_hyperscan_matches:-}" "   (goal: at most 0.7)"
echo "The program beside its one-thread form on the same text, medians of $runs runs in turns:"
echo "  idle, on $processors processors: program ${idle_program} s, one-thread form ${idle_one_thread} s: program / one-thread form = $(ratio "$idle_program" "$idle_one_thread")"
echo "  a busy loop on each of the $processors processors: program ${busy_program} s, one-thread form ${busy_one_thread} s: program / one-thread form = $(ratio "$busy_program" "$busy_one_thread")   (goal: at most 1.05)"
echo "  both pinned to processor 0 (taskset -c 0): program ${pinned_program} s, one-thread form ${pinned_one_thread} s: program / one-thread form = $(ratio "$pinned_program" "$pinned_one_thread")   (goal: at most 1.05)"
echo "Text, $(kilobytes pairs-2000/input.txt) KB in $(lines pairs-2000) lines, 2000 pairs:"
echo "  program ${pairs_program} s, block floor ${pairs_floor} s"
echo "  program / block floor = $(ratio "$pairs_program" "$pairs_floor")"
echo "Text, $(megabytes dictionary/input.txt) MB in $(lines dictionary) lines, $(wc -l < dictionary/words.txt) pairs ($(kilobytes dictionary/list.txt) KB of list):"
echo "  program ${dictionary_program} s ($(per_byte "$dictionary_program" dictionary/input.txt) ns a byte), one-thread form ${dictionary_one_thread} s ($(per_byte "$dictionary_one_thread" dictionary/input.txt) ns a byte), block floor ${dictionary_floor} s ($(per_byte "$dictionary_floor" dictionary/input.txt) ns a byte)"
echo "  one-thread form / block floor = $(ratio "$dictionary_one_thread" "$dictionary_floor")   (goal: at most 15)"
echo "  program on $processors / block floor = $(ratio "$dictionary_program" "$dictionary_floor")   (goal: at most max(3 x the floor, 1.5 x one thread / $processors) = $(goal_of "$dictionary_program" "$dictionary_floor" 3 "$dictionary_one_thread" 1.5))"
echo "  peak memory: one-thread form ${one_thread_dictionary_kb} KB   (goal: at most 16 MB), program on $processors ${dictionary_kb} KB"
echo "  looking at list.txt: ${look_share} % of the instructions   (goal: at most 10 %)"
report_peers dictionary "$dictionary_program" "$dictionary_grep" "$dictionary_grep_matches" \
  "$dictionary_hyperscan" "${dictionary_hyperscan_matches:-}" ""
echo "The Windows program under Wine, $(megabytes wine/input.txt) MB in $(lines wine) lines, 200 pairs:"
echo "  program ${wine_program} s, Windows block floor ${wine_floor} s"
# The goals beside the floor are the one-thread form's, which only the Linux build has.
echo "  program / block floor = $(ratio "$wine_program" "$wine_floor")"
# A long line's figures beside the build before blocks: its title, then the program's and
# that build's times and peak memories, and the workload's folder.
report_long_line() {
  local title=$1 program_time=$2 reference_time=$3 kb=$4 reference_kb=$5 folder=$6
  echo "$title"
  if [ -z "$reference_missing" ]; then
    echo "  program ${program_time} s, the build before blocks ($reference_commit) ${reference_time} s"
    echo "  program / before blocks = $(ratio "$program_time" "$reference_time")   (goal: at most 1)"
    echo "  peak memory ${kb} KB, $(times_the "$kb" "$folder/input.txt") times the line (before blocks: ${reference_kb} KB, $(times_the "$reference_kb" "$folder/input.txt") times)   (goal: at most 2 times)"
  else
    echo "  peak memory ${kb} KB, $(times_the "$kb" "$folder/input.txt") times the line   (goal: at most 2 times)"
    echo "  no comparison: $reference_missing"
  fi
}
report_long_line "One line of $(megabytes line-64/input.txt) MB, ab -> X and cd -> YY:" \
  "${line64_program:-}" "${line64_reference:-}" "$line64_kb" "${line64_reference_kb:-}" line-64
report_long_line "One line of $(megabytes line-16/input.txt) MB of runs of 1000 a collapsed by aa -> a:" \
  "${line16_program:-}" "${line16_reference:-}" "$line16_kb" "${line16_reference_kb:-}" line-16
# The longer of a line read and written, in bytes.
longer_line=$(stat -c %s line-lengthened/output.txt)
echo "One line of $(megabytes line-lengthened/input.txt) MB lengthened by ab -> XYZW to $((longer_line / 1000000)) MB:"
echo "  peak memory ${lengthened_kb} KB, $(times_the "$lengthened_kb" line-lengthened/output.txt) times the longer line   (goal: at most 2 times it + 4 MB, $(((2 * longer_line + 4000000) / 1000)) KB)"
word_form_pairs=$(wc -l < word-forms/words.txt)
echo "A big list: $(megabytes word-forms/input.txt) MB of the text, ${word_form_pairs} word forms of hunspell-ru -> [WORD] ($(kilobytes word-forms/list.txt) KB of list), one thread:"
echo "  one-thread form ${word_forms} s ($(per_byte "$word_forms" word-forms/input.txt) ns a byte)   (goal: at most 25 ns a byte)"
echo "  taking the list (a run on an empty text) ${word_forms_list} s, $(awk -v t="$word_forms_list" -v n="$word_form_pairs" 'BEGIN { printf "%.2f", t * 1e6 / n }') µs a pair   (goal: at most 0.6 µs a pair)"
echo "  peak memory ${word_forms_kb} KB   (goal: at most 40 MB)"
echo "Replacements that make texts, $(megabytes making-texts/input.txt) MB, the 200 most frequent words as written -> [WORD] (one thread):"
echo "  one-thread form ${making_texts} s, its twin whose replacements make no text ${making_texts_twin} s"
echo "  making texts / twin = $(ratio "$making_texts" "$making_texts_twin")   (goal: at most 2)"
echo "Pairs taken away by earlier ones: $(lines taken-away) lines of 4000 letters, 16 one-letter pairs, then 4096 of three letters (one thread):"
echo "  one-thread form ${taken_away_program} s, the plain loop over every pair ${taken_away_plain} s, the 16 pairs alone ${taken_away_16} s"
echo "  one-thread form / plain loop = $(ratio "$taken_away_program" "$taken_away_plain")   (goal: at most 1)"
echo "  with the 4096 pairs / the 16 alone = $(ratio "$taken_away_program" "$taken_away_16")"
echo "One line of 4 MB, 1,000,000 replacements of bc -> X:"
echo "  program ${line_program} s, sed ${line_sed} s"
echo "  program / sed   = $(ratio "$line_program" "$line_sed")   (goal: at most 2)"
# The lines of runs of a that the rewriting benchmark rewrites: 256 and 4000 runs of 1000 a
# and a dash.
small_line_bytes=$((256 * 1001))
large_line_bytes=$((4000 * 1001))
nanoseconds_a_byte() { awk -v t="$1" -v b="$2" 'BEGIN { printf "%.2f", t * 1e9 / b }'; }
echo "Runs of 1000 a collapsed by aa -> a (Google Benchmark, the rewriting of one line):"
echo "  $((small_line_bytes / 1000)) KB line: fast ${rewriting_small_fast} s ($(nanoseconds_a_byte "$rewriting_small_fast" $small_line_bytes) ns a byte), literal ${rewriting_small_literal} s ($(nanoseconds_a_byte "$rewriting_small_literal" $small_line_bytes) ns a byte): literal / fast = $(awk -v l="$rewriting_small_literal" -v f="$rewriting_small_fast" 'BEGIN { printf "%.0f", l / f }')x"
echo "  $((large_line_bytes / 1000000)) MB line: fast ${rewriting_large_fast} s ($(nanoseconds_a_byte "$rewriting_large_fast" $large_line_bytes) ns a byte, $(awk -v t="$rewriting_large_fast" -v b=$large_line_bytes 'BEGIN { printf "%.0f", b / 1e6 / t }') MB/s)"
echo "  (goal: near-linear, far ahead of the literal rule)"
