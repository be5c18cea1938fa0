#!/usr/bin/env bash
# Drives the program in a real terminal as a person would: reads the screen, presses ENTER
# twice, and checks what the screen shows, the files and the exit status.
set -euo pipefail

program=$(realpath "$1")
folder=$(mktemp -d)
session="replace-by-list-$$"
socket="$folder/tmux.socket"
cleanup() {
  tmux -S "$socket" kill-server 2>/dev/null || true
  rm -rf "$folder"
}
trap cleanup EXIT

printf 'кот сидит\nкот спит\n' > "$folder/input.txt"
printf 'кот\nпёс\n\n' > "$folder/list.txt"

fail() {
  echo "FAIL: $1"
  echo "--- screen ---"
  tmux -S "$socket" capture-pane -p -t "$session" 2>/dev/null || true
  exit 1
}

# Waits until the screen shows $1.
wait_for_screen() {
  for _ in $(seq 1 100); do
    if tmux -S "$socket" capture-pane -p -t "$session" | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  fail "the screen never showed: $1"
}

tmux -S "$socket" -f /dev/null new-session -d -s "$session" -x 200 -y 50 \
  "cd '$folder' && env -i LANG=C.UTF-8 TERM=xterm '$program'; echo \"exit status \$?\"; sleep 60"

wait_for_screen "Нажмите ENTER, чтобы начать замену, или закройте это окно для выхода из программы."
wait_for_screen "Здравствуйте! Я - программа для замены  текста в текстовом файле."
if tmux -S "$socket" capture-pane -p -t "$session" | grep -qF "Замена произведена"; then
  fail "the program went on before ENTER was pressed"
fi
[ ! -s "$folder/output.txt" ] || fail "output.txt was written before ENTER was pressed"

tmux -S "$socket" send-keys -t "$session" Enter
wait_for_screen "Замена произведена! Закройте это окно и откройте файл \"output\"."
if tmux -S "$socket" capture-pane -p -t "$session" | grep -qF "exit status"; then
  fail "the program ended before the second ENTER"
fi
[ "$(cat "$folder/output.txt")" = "$(printf 'пёс сидит\nпёс спит')" ] || fail "output.txt is wrong"

tmux -S "$socket" send-keys -t "$session" Enter
wait_for_screen "exit status 0"
echo "the dialogue in a terminal went as a user expects"
