#!/usr/bin/env bash
# Ctrl+V in the console with xclip owning the clipboard: 1 MB (sent in parts, as INCR) and
# 5000 bytes paste the first 254 characters of the text with a note below the line, a short
# text pastes whole and runs; an owner that stopped answering costs the paste, not the game.
# What the console holds is copied back with Ctrl+C and read with xclip.
source "$(dirname "$0")/e2e_common.bash" "$1"

white='r > 0.9 && g > 0.9 && b > 0.9'
texts="$runtime_dir/texts"
mkdir -p "$texts"

# Printable text of $2 bytes in file $1, no line break.
make_text() {
  local line='0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-+'
  local n=$2
  : >"$1"
  while [ "$n" -gt 0 ]; do
    printf '%s' "${line:0:$((n < ${#line} ? n : ${#line}))}" >>"$1"
    n=$((n - ${#line}))
  done
}

# xclip serves the file as the clipboard until something else takes it; its pid in $owner.
offer() {
  xclip -selection clipboard -i -quiet "$1" >/dev/null 2>&1 &
  owner=$!
  game_pids+=("$owner")
  local i
  for i in $(seq 50); do
    xclip -o -selection clipboard -t TARGETS 2>/dev/null | grep -q UTF8_STRING && return 0
    sleep 0.1
  done
  fail "xclip does not own the clipboard"
}

# The console opened, Ctrl+V; the screen is kept as $1.
paste_into_console() {
  xdotool key backslash
  sleep 0.3
  xdotool key ctrl+v
  sleep 0.6
  shot "$1"
}

# What the console line holds, through Ctrl+C.
console_line() {
  xdotool key ctrl+c
  sleep 0.3
  xclip -o -selection clipboard
}

note_shown() { matching_fraction "$1" 200 14 0 42 "$white"; }
diagnostics_shown() { matching_fraction "$1" 110 45 490 127 "$white"; }  # under the gap lines

start_xvfb
start_race

make_text "$texts/large" 1048576
make_text "$texts/medium" 5000
head -c 254 "$texts/large" | sed 's/^/\\/' >"$texts/expected"
for size in large medium; do
  offer "$texts/$size"
  pasted=$(paste_into_console "paste-$size")
  [ "$(console_line)" = "$(cat "$texts/expected")" ] || fail "$size paste: the line holds '$(console_line | head -c 40)...'"
  expect "$(note_shown "$pasted")" '>' 0.05 "$size paste: the note below the line"
  xdotool key Escape
  sleep 0.3
done

printf 'inf' >"$texts/short"
offer "$texts/short"
pasted=$(paste_into_console paste-short)
[ "$(console_line)" = '\inf' ] || fail "short paste: the line holds '$(console_line)'"
expect "$(note_shown "$pasted")" '<' 0.01 "short paste: no note"
xdotool key Return
sleep 0.5
expect "$(diagnostics_shown "$(shot short-ran)")" '>' 0.05 "the pasted \\inf ran: the diagnostics show"

# A second \inf, typed after a paste whose owner no longer answers, hides them again.
offer "$texts/short"
kill -STOP "$owner"
paste_into_console paste-stalled >/dev/null
sleep 1  # the paste has given up by now
kill -CONT "$owner"
xdotool type --delay 60 'inf'
xdotool key Return
sleep 0.5
expect "$(diagnostics_shown "$(shot stalled-then-typed)")" '<' 0.01 \
  "after a paste from a stalled owner the console still types and runs"
echo "PASS $test_name"
