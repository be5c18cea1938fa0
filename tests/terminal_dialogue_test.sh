#!/usr/bin/env bash
# Drives the program in a real terminal as a person would: reads the screen, presses ENTER
# twice, and checks what the screen shows, the files and the exit status.
#   terminal_dialogue_test.sh PROGRAM
#   terminal_dialogue_test.sh --wine WINE_HOME LANG PROGRAM.exe   the Windows program in
#       Wine's console, with the prefix in WINE_HOME (see wine_prefixes.sh) and that locale
set -euo pipefail

wine_home=""
language=C.UTF-8
if [ "$1" = --wine ]; then
  wine_home=$2
  language=$3
  shift 3
fi
program=$(realpath "$1")
folder=$(mktemp -d)
session="replace-by-list-$$"
socket="$folder/tmux.socket"
cleanup() {
  tmux -S "$socket" kill-server 2>/dev/null || true
  rm -rf "$folder"
}
trap cleanup EXIT
# Ends the terminal's server and takes a socket of its own for the next one: a server just
# told to end may still be going away on the old socket, and a new session there would find it.
servers=0
use_a_new_tmux_server() {
  tmux -S "$socket" kill-server 2>/dev/null || true
  servers=$((servers + 1))
  socket="$folder/tmux-$servers.socket"
}

mkdir "$folder/work"
printf 'кот сидит\nкот спит\n' > "$folder/work/input.txt"
# The second pair finds nothing in the text: a terminal is told so after the summary.
printf 'кот\nпёс\n\nмышь\nкрыса\n\n' > "$folder/work/list.txt"
if [ -n "$wine_home" ]; then
  wine=$(command -v wine64 || { [ -x /usr/lib/wine/wine64 ] && echo /usr/lib/wine/wine64; } || command -v wine)
  command="env -i HOME='$wine_home' WINEPREFIX='$wine_home/prefix' WINEDEBUG=-all LANG=$language TERM=xterm PATH=/usr/bin:/bin '$wine' '$program'"
  printf 'пёс сидит\r\nпёс спит\r\n' > "$folder/expected.txt"
else
  command="env -i LANG=$language TERM=xterm '$program'"
  printf 'пёс сидит\nпёс спит\n' > "$folder/expected.txt"
fi

fail() {
  echo "FAIL: $1"
  echo "--- screen ---"
  tmux -S "$socket" capture-pane -p -t "$session" 2>/dev/null || true
  exit 1
}

# Waits until the screen shows $1, for as long as a slow machine running other tests may
# need.
# A count as the program shows it: from 10 000 on, its thousands apart by a no-break space.
grouped() {
  local n=$1 nbsp=$'\xc2\xa0' out=""
  if [ ${#n} -le 4 ]; then printf '%s' "$n"; return; fi
  while [ ${#n} -gt 3 ]; do
    out="$nbsp${n: -3}$out"
    n=${n:0:${#n}-3}
  done
  printf '%s' "$n$out"
}

wait_for_screen() {
  for _ in $(seq 1 600); do
    if tmux -S "$socket" capture-pane -p -t "$session" | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  fail "the screen never showed: $1"
}

# The call that reads, by its number in the system's table, for the look in /proc below.
case $(uname -m) in
  x86_64) read_call=0 ;;
  aarch64 | riscv64 | loongarch64) read_call=63 ;;
  *) read_call=3 ;;
esac

# Whether the Linux program in the window sleeps reading its terminal: it waits for a line,
# and no whole line is there for it. Its process is the only child of the window's shell.
program_sleeps_reading_the_terminal() {
  local shell terminal program number descriptor rest
  shell=$(tmux -S "$socket" display-message -p -t "$session" '#{pane_pid}')
  terminal=$(tmux -S "$socket" display-message -p -t "$session" '#{pane_tty}')
  # The file holds the ids on one line, separated by spaces.
  # shellcheck disable=SC2013
  for program in $(cat /proc/"$shell"/task/*/children 2>/dev/null); do
    read -r number descriptor rest 2>/dev/null <"/proc/$program/syscall" || continue
    [ "$number" = "$read_call" ] || continue
    [ "$(readlink "/proc/$program/fd/$((descriptor))")" = "$terminal" ] && return 0
  done
  return 1
}

# Waits until the program sleeps reading its terminal, or the screen shows that it ended.
wait_until_the_program_waits_for_a_line() {
  for _ in $(seq 1 600); do
    if program_sleeps_reading_the_terminal; then return 0; fi
    if tmux -S "$socket" capture-pane -p -t "$session" | grep -qF "exit status"; then return 0; fi
    sleep 0.1
  done
  fail "the program neither waited for a line nor ended"
}

tmux -S "$socket" -f /dev/null new-session -d -s "$session" -x 200 -y 50 \
  "cd '$folder/work' && $command; echo \"exit status \$?\"; sleep 60"

wait_for_screen "Нажмите ENTER, чтобы начать замену, или закройте это окно для выхода из программы."
# Wine's console passes the window's title on to the terminal: the program's own, not its path.
if [ -n "$wine_home" ]; then
  title=$(tmux -S "$socket" display-message -p -t "$session" '#{pane_title}')
  [ "$title" = "Замена текста по списку" ] || fail "the window's title is \"$title\""
fi
for line in "Здравствуйте! Я - программа для замены  текста в текстовом файле." \
  "      - Третью строку оставить пустой (то есть нажать ENTER ещё раз для перехода на следующую строку)." \
  "Затем в файле \"output\" вы увидите обработанный текст :)"; do
  wait_for_screen "$line"
done
# Linux: once it waits for ENTER, it has done all it does before it; Wine's console shows
# nothing of a wait.
[ -n "$wine_home" ] || wait_until_the_program_waits_for_a_line
if tmux -S "$socket" capture-pane -p -t "$session" | grep -qF "Замена произведена"; then
  fail "the program went on before ENTER was pressed"
fi
[ ! -s "$folder/work/output.txt" ] || fail "output.txt was written before ENTER was pressed"

tmux -S "$socket" send-keys -t "$session" Enter
wait_for_screen "Замена произведена! Закройте это окно и откройте файл \"output\"."
# In a terminal, and only there, a summary comes before the completion message.
wait_for_screen "Замен: 2, изменено строк: 2 из 2."
wait_for_screen "Ничего не заменила пара со строки 4 файла \"list.txt\"."
if tmux -S "$socket" capture-pane -p -t "$session" | grep -qF "exit status"; then
  fail "the program ended before the second ENTER"
fi
cmp -s "$folder/work/output.txt" "$folder/expected.txt" || fail "output.txt is wrong"

tmux -S "$socket" send-keys -t "$session" Enter
wait_for_screen "exit status 0"
echo "the dialogue in a terminal went as a user expects (${wine_home:+Wine, }$language)"

# The messages the program adds are broken at spaces to the width of the window, never inside
# a word: the same run in a window of 200 columns and in one of 80 shows the same words, and
# no row wider than the program breaks at (the width on Linux; on Windows one column less,
# since a console's cursor leaves a full row at once). What the terminal broke itself
# (message 14, which stays as it is) is joined again by tmux's -J, so a row the program left
# too long shows as one longer than the window (Wine's console, which places every row
# itself, shows it as two, and the words tell). $1: the columns; the rows between message 14
# and message 15, as the window shows them, go into the file $2.
rows_of_the_added_messages() {
  use_a_new_tmux_server
  tmux -S "$socket" -f /dev/null new-session -d -s "$session" -x "$1" -y 50 \
    "cd '$folder/work' && $command; echo \"exit status \$?\"; sleep 60"
  wait_for_screen "Нажмите ENTER, чтобы начать замену"
  tmux -S "$socket" send-keys -t "$session" Enter
  wait_for_screen "Замена произведена!"
  # From the empty row after message 14, however many rows it took.
  tmux -S "$socket" capture-pane -p -J -t "$session" | sed 's/ *$//' |
    awk '/Нажмите ENTER, чтобы начать замену/ { at = 1; next }
         at == 1 && /^$/ { at = 2 }
         at == 2 && /^Замена произведена!/ { exit }
         at == 2' >"$2"
  tmux -S "$socket" send-keys -t "$session" Enter
  wait_for_screen "exit status 0"
}
characters_in() { printf '%s' "$1" | LC_ALL=C.UTF-8 wc -m; }
# A pair not applied and one applied once in each place: two warnings of three lines or more
# at 80 columns, then the summary.
printf 'кот сидит\n' > "$folder/work/input.txt"
printf 'кот\nкотик\n\nпёс\nсобака' > "$folder/work/list.txt"
rows_of_the_added_messages 200 "$folder/wide.txt"
rows_of_the_added_messages 80 "$folder/narrow.txt"
wide=$(cat "$folder/wide.txt")
narrow=$(cat "$folder/narrow.txt")
widest_row=80
[ -z "$wine_home" ] || widest_row=79
while IFS= read -r row; do
  [ "$(characters_in "$row")" -le "$widest_row" ] ||
    fail "a row wider than $widest_row columns: $row"
done <<<"$narrow"
[ "$(wc -l <<<"$narrow")" -gt "$(wc -l <<<"$wide")" ] || fail "nothing was broken at 80 columns"
words_of() { tr -s '\n' ' ' <<<"$1"; }
[ "$(words_of "$narrow")" = "$(words_of "$wide")" ] ||
  fail "at 80 columns the words differ from those at 200:
$narrow"
echo "the added messages were broken at spaces to the window's width"
printf 'кот\nпёс\n\nмышь\nкрыса\n\n' > "$folder/work/list.txt"

# Another program holds output.txt: once the run has waited longer than a moment, one line
# says so while it waits; it is taken away when the file is let go, and stays above the error
# when the wait is given up. The test holds the file until it has seen the line. On Linux
# output.txt is a program that runs (the system lets nobody write a file it runs); on Windows
# the test's helper holds it without sharing, as a spreadsheet does.
if [ -n "$wine_home" ]; then
  hold_output_txt() {
    rm -f "$folder/let-go" "$folder/holder.txt"
    mkfifo "$folder/let-go"
    (cd "$folder/work" && exec env -i HOME="$wine_home" WINEPREFIX="$wine_home/prefix" \
      WINEDEBUG=-all LANG="$language" PATH=/usr/bin:/bin "$wine" \
      "$(dirname "$program")/windows-file-helper.exe" hold output.txt \
      <"$folder/let-go" >"$folder/holder.txt") &
    holder=$!
    exec 6>"$folder/let-go"
    for _ in $(seq 1 600); do
      grep -q held "$folder/holder.txt" 2>/dev/null && return 0
      sleep 0.1
    done
    fail "the helper never held output.txt"
  }
  let_go_of_output_txt() {
    echo >&6
    exec 6>&-
    wait "$holder" || true
  }
else
  hold_output_txt() {
    cp "$(command -v sleep)" "$folder/work/output.txt"
    chmod +x "$folder/work/output.txt"
    "$folder/work/output.txt" 600 &
    holder=$!
    for _ in $(seq 1 600); do
      [ "$(readlink "/proc/$holder/exe")" = "$folder/work/output.txt" ] && return 0
      sleep 0.1
    done
    fail "output.txt never ran"
  }
  let_go_of_output_txt() {
    kill "$holder"
    wait "$holder" 2>/dev/null || true
  }
fi
wait_line='Файл "output.txt" занят другой программой. Закройте его там, программа ждёт…'
printf 'кот сидит\n' > "$folder/work/input.txt"
printf 'кот\nпёс\n\n' > "$folder/work/list.txt"
for lets_go in yes no; do
  rm -f "$folder/work/output.txt"
  hold_output_txt
  use_a_new_tmux_server
  tmux -S "$socket" -f /dev/null new-session -d -s "$session" -x 80 -y 50 \
    "cd '$folder/work' && $command; echo \"exit status \$?\"; sleep 60"
  wait_for_screen "Нажмите ENTER, чтобы начать замену"
  tmux -S "$socket" send-keys -t "$session" Enter
  wait_for_screen "$wait_line"
  if [ "$lets_go" = yes ]; then
    let_go_of_output_txt
    wait_for_screen "Замена произведена!"
    if tmux -S "$socket" capture-pane -p -t "$session" | grep -qF "программа ждёт"; then
      fail "the line of the wait was left when output.txt was let go"
    fi
    tmux -S "$socket" send-keys -t "$session" Enter
    wait_for_screen "exit status 0"
  else
    wait_for_screen "Ошибка: "
    tmux -S "$socket" capture-pane -p -t "$session" | sed 's/ *$//' |
      awk -v line="$wait_line" '$0 == line { seen = 1 } seen && /^Ошибка: .*"output\.txt"/ { found = 1 }
                                END { exit !found }' ||
      fail "the line of the wait did not stay above the error"
    tmux -S "$socket" send-keys -t "$session" Enter
    wait_for_screen "exit status 1"
    let_go_of_output_txt
  fi
done
rm -f "$folder/work/output.txt"
echo "a wait for output.txt held by another program was told while it lasted"

# A long run, held by the test: input.txt of 100,000 lines, output.txt a FIFO that the test
# reads on descriptor 3, so that the pass cannot end before the test lets it, however fast
# the machine; the size of input.txt is known, so a percentage means something. $1 goes
# before the command in the shell of the window; $2, keys pressed with the ENTER that starts
# the pass. Returns once ENTER has been pressed.
start_a_long_run() {
  use_a_new_tmux_server
  awk 'BEGIN { for (i = 0; i < 100000; i++) print "кот сидит на окне и смотрит во двор" }' \
    > "$folder/work/input.txt"
  awk -v line_end="${wine_home:+\r}" \
    'BEGIN { for (i = 0; i < 100000; i++) printf "пёс сидит на окне и смотрит во двор%s\n", line_end }' \
    > "$folder/expected.txt"
  rm -f "$folder/work/output.txt" "$folder/read.txt"
  mkfifo "$folder/work/output.txt"
  # The reader is there before the program starts, which takes output.txt without waiting
  # before its first message: opened for both reading and writing first, the FIFO lets the
  # reading end open at once, and the test's writing end goes again.
  exec 4<>"$folder/work/output.txt" 3<"$folder/work/output.txt" 4>&-
  tmux -S "$socket" -f /dev/null new-session -d -s "$session" -x 200 -y 50 \
    "$1 cd '$folder/work' && $command; echo \"exit status \$?\"; sleep 60"
  wait_for_screen "Нажмите ENTER, чтобы начать замену"
  # One command, one write to the terminal: the keys arrive together.
  # shellcheck disable=SC2086
  tmux -S "$socket" send-keys -t "$session" Enter ${2:-}
}

# Reads output.txt a little at a time, into read.txt, until the screen shows the progress
# line.
read_until_the_progress_line_shows() {
  for _ in $(seq 1 2400); do
    if tmux -S "$socket" capture-pane -p -t "$session" | grep -qE '^[0-9]{1,2} %$'; then return 0; fi
    dd bs=4096 count=1 status=none <&3 >>"$folder/read.txt"
    sleep 0.025
  done
  fail "no progress was shown during a long run"
}

no_progress_line_is_left() {
  if tmux -S "$socket" capture-pane -p -t "$session" | grep -qE '^[0-9]{1,2} %'; then
    fail "the progress line was left on the screen"
  fi
}

# ENTER pressed while the pass runs answers nothing: the last wait still waits for an ENTER
# of its own. The pass goes on only once both keys are in the terminal's input, so that they
# are there before the program throws away what was typed: on Linux they are pressed once the
# first bytes of the result have come, and the terminal echoes them as they arrive (the cursor
# two lines lower; the progress line only returns to the start of its line); Wine's console
# takes them without a sign, so there they go with the ENTER that starts the pass, in one
# write, and lie in the console's input before the pass begins.
if [ -z "$wine_home" ]; then
  start_a_long_run ""
  dd bs=1 count=1 status=none <&3 >"$folder/read.txt"
  line_of_the_cursor() {
    tmux -S "$socket" display-message -p -t "$session" '#{history_size} #{cursor_y}' |
      { read -r history row && echo $((history + row)); }
  }
  before=$(line_of_the_cursor)
  tmux -S "$socket" send-keys -t "$session" Enter Enter
  for _ in $(seq 1 600); do
    [ "$(line_of_the_cursor)" -ge $((before + 2)) ] && break
    sleep 0.1
  done
  [ "$(line_of_the_cursor)" -ge $((before + 2)) ] || fail "the terminal never echoed the ENTERs"
else
  start_a_long_run "" "Enter Enter"
  : >"$folder/read.txt"
fi
cat <&3 >>"$folder/read.txt"
exec 3<&-
wait_for_screen "Замена произведена! Закройте это окно и откройте файл \"output\"."
# Had an ENTER of the pass answered the last wait, the program would end instead of waiting.
# On Linux it is seen sleeping in its read with no line there; in Wine's console, a letter
# typed now is echoed after the message only while a read waits for it.
if [ -z "$wine_home" ]; then
  wait_until_the_program_waits_for_a_line
else
  tmux -S "$socket" send-keys -t "$session" -l x
  for _ in $(seq 1 600); do
    screen=$(tmux -S "$socket" capture-pane -p -t "$session")
    if grep -qF -e "файл \"output\".x" -e "exit status" <<<"$screen"; then break; fi
    sleep 0.1
  done
  grep -qF -e "файл \"output\".x" -e "exit status" <<<"$screen" ||
    fail "a letter typed at the last wait was never echoed"
fi
if tmux -S "$socket" capture-pane -p -t "$session" | grep -qF "exit status"; then
  fail "an ENTER pressed during the pass answered the last wait"
fi
cmp -s "$folder/read.txt" "$folder/expected.txt" || fail "output.txt is wrong"
tmux -S "$socket" send-keys -t "$session" Enter
wait_for_screen "exit status 0"
echo "ENTER pressed during the pass left the last wait waiting"

# Ctrl+C in the middle of a long run: the lines read by then are rewritten and reach
# output.txt whole, the screen says how many there are, and the program ends as Ctrl+C ends
# a program (on Linux by SIGINT: 130 to the shell; on Windows with STATUS_CONTROL_C_EXIT,
# whose low byte Wine hands the shell: 58). The shell that started the program stays to show
# its exit status.
start_a_long_run "trap : INT;"
if [ -z "$wine_home" ]; then
  read_until_the_progress_line_shows
  interrupted_status=130
else
  dd bs=4096 count=1 status=none <&3 >"$folder/read.txt"
  interrupted_status=58
fi
tmux -S "$socket" send-keys -t "$session" C-c
# Then a little at a time, and no more until the screen has been looked at again, until the
# program has ended: the pass goes only as fast as the test looks, so Ctrl+C, on a machine of
# any speed, has over a thousand looks' time to arrive in the middle of the run (Wine's
# console takes far longer to hand it on than Linux). The end of the FIFO comes with it.
until tmux -S "$socket" capture-pane -p -t "$session" | grep -qF "exit status"; do
  dd bs=4096 count=1 status=none <&3 >>"$folder/read.txt"
  sleep 0.025
done
cat <&3 >>"$folder/read.txt"
exec 3<&-
wait_for_screen "exit status $interrupted_status"
lines=$(wc -l <"$folder/read.txt")
wait_for_screen "Замена прервана. Строк в файле \"output.txt\": $(grouped "$lines")."
no_progress_line_is_left
if tmux -S "$socket" capture-pane -p -t "$session" | grep -qF "Замена произведена"; then
  fail "an interrupted run said it was complete"
fi
size=$(stat -c %s "$folder/read.txt")
[ "$size" -gt 0 ] && [ -z "$(tail -c 1 "$folder/read.txt")" ] ||
  fail "output.txt does not end with a whole line"
[ "$size" -lt "$(stat -c %s "$folder/expected.txt")" ] || fail "the run was not interrupted"
cmp -s -n "$size" "$folder/read.txt" "$folder/expected.txt" ||
  fail "output.txt is not the start of the full output"
echo "Ctrl+C during a long run left whole lines in output.txt and said how many"

# A console that outlives the program gets its own title back on every way out, Ctrl+C
# included, at a wait for ENTER or in the middle of a long run: Wine's cmd titles its console
# and starts the program in it, as a user's command prompt would.
if [ -n "$wine_home" ]; then
  cp "$program" "$folder/program.exe"
  windows_program="Z:${folder//\//\\}\\program.exe"
  command="env -i HOME='$wine_home' WINEPREFIX='$wine_home/prefix' WINEDEBUG=-all LANG=$language TERM=xterm PATH=/usr/bin:/bin '$wine' cmd /c 'title Before& $windows_program'"
  use_a_new_tmux_server
  tmux -S "$socket" -f /dev/null new-session -d -s "$session" -x 200 -y 50 \
    "cd '$folder/work' && $command; echo \"exit status \$?\"; sleep 60"
  wait_for_screen "Нажмите ENTER, чтобы начать замену"
  tmux -S "$socket" send-keys -t "$session" C-c
  wait_for_screen "exit status"
  title=$(tmux -S "$socket" display-message -p -t "$session" '#{pane_title}')
  [ "$title" = "Before" ] || fail "the window's title after Ctrl+C at the wait is \"$title\""
  start_a_long_run "trap : INT;"
  dd bs=4096 count=1 status=none <&3 >"$folder/read.txt"
  tmux -S "$socket" send-keys -t "$session" C-c
  until tmux -S "$socket" capture-pane -p -t "$session" | grep -qF "exit status"; do
    dd bs=4096 count=1 status=none <&3 >>"$folder/read.txt"
    sleep 0.025
  done
  cat <&3 >/dev/null
  exec 3<&-
  wait_for_screen "Замена прервана."
  title=$(tmux -S "$socket" display-message -p -t "$session" '#{pane_title}')
  [ "$title" = "Before" ] || fail "the window's title after Ctrl+C in a long run is \"$title\""
  echo "Ctrl+C gave the console its own title back, at the wait and during a long run"
  exit 0
fi

# A long run shows how far it has come, on one line, and takes that line away at the end.
start_a_long_run ""
read_until_the_progress_line_shows
if tmux -S "$socket" capture-pane -p -t "$session" | grep -qF "Замена произведена"; then
  fail "the pass ended before the test let it"
fi
cat <&3 >/dev/null
exec 3<&-
wait_for_screen "Замен: $(grouped 100000), изменено строк: $(grouped 100000) из $(grouped 100000)."
wait_for_screen "Замена произведена! Закройте это окно и откройте файл \"output\"."
no_progress_line_is_left
tmux -S "$socket" send-keys -t "$session" Enter
wait_for_screen "exit status 0"
echo "a long run showed its progress and took it away"

# A program that holds list.txt open for writing longer than the program waits for it: the
# list is taken as it is, and after the summary one line says so. input.txt is a FIFO fed a
# line at a time, so that the list is being written when the second line comes.
use_a_new_tmux_server
rm -f "$folder/work/input.txt" "$folder/work/output.txt"
mkfifo "$folder/work/input.txt"
printf 'кот\nпёс\n\n' > "$folder/work/list.txt"
tmux -S "$socket" -f /dev/null new-session -d -s "$session" -x 200 -y 50 \
  "cd '$folder/work' && $command; echo \"exit status \$?\"; sleep 60"
wait_for_screen "Нажмите ENTER, чтобы начать замену"
tmux -S "$socket" send-keys -t "$session" Enter
exec 4>"$folder/work/input.txt"
printf 'кот сидит\n' >&4
for _ in $(seq 1 600); do
  [ -s "$folder/work/output.txt" ] && break
  sleep 0.1
done
[ "$(cat "$folder/work/output.txt")" = "пёс сидит" ] || fail "the first line did not get the list"
exec 5>"$folder/work/list.txt"
printf 'кот\nмышь\n\nсп' >&5
printf 'кот спит\n' >&4
exec 4>&-
wait_for_screen "Замен: 2, изменено строк: 2 из 2."
wait_for_screen "Файл \"list.txt\" всё ещё записывала другая программа. Программа не стала ждать дольше и, начиная со строки 2 файла \"input.txt\","
wait_for_screen "Замена произведена! Закройте это окно и откройте файл \"output\"."
exec 5>&-
printf 'пёс сидит\nмышь спит\n' | cmp -s - "$folder/work/output.txt" || fail "output.txt is wrong"
tmux -S "$socket" send-keys -t "$session" Enter
wait_for_screen "exit status 0"
echo "a list written for longer than the wait was taken as it was, and the terminal was told"
