#!/usr/bin/env bash
# Message boxes: centred over the window the player looks at, closed with Enter; the start-up
# goes on after one, and ends with its X server; without a screen to show it on, its text goes to
# standard error. A new resolution that fits on the screen brings the window wholly onto it.
source "$(dirname "$0")/e2e_common.bash" "$1"

# Waits for a window named $1 (not of size $2) and sets box_x, box_y, box_w, box_h.
wait_box() {
  local i g
  for i in $(seq 100); do
    g=$(window_geometry "$1" "${2:-}")
    if [ -n "$g" ]; then
      read -r box_x box_y box_w box_h <<<"$g"
      return 0
    fi
    sleep 0.1
  done
  fail "no window \"$1\""
}

# The centre of the box within a pixel of the centre of x y w h.
expect_centred_over() {
  local dx=$((2 * box_x + box_w - 2 * $1 - $3)) dy=$((2 * box_y + box_h - 2 * $2 - $4))
  [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ] || fail "$5: box ${box_w}x$box_h+$box_x+$box_y, window $3x$4+$1+$2"
}

# Opzioni > Opzioni video, the resolution typed into its box, OK; the menu's OK after it.
set_resolution() {
  click_at $((win_w / 2)) 128
  click_at $((win_w / 2)) 108
  click_at 200 90 0.3
  xdotool key End
  for _ in $(seq 12); do xdotool key BackSpace; done
  xdotool type --delay 40 "$1"
  sleep 0.3
  click_at $((win_w / 2)) $((win_h - 50 + 12)) 1
}

after_resize() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  win_x=$X win_y=$Y win_w=$WIDTH win_h=$HEIGHT
  click_at $((win_w / 2)) $((win_h - 50 + 12))
}

start_xvfb
copy_game
rm "$game_dir/data/images/sky.bmp"
start_game

# At start-up the box stands over the splash; once it is answered the main window comes.
wait_box "Errore 53"
splash=$(xwininfo -root -tree | awk '/\(has no name\): \("torvane"/ { print $0 }' | grep -oE '[0-9]+x[0-9]+\+[0-9]+\+[0-9]+' | head -n1)
IFS='x+' read -r splash_w splash_h splash_x splash_y <<<"$splash"
expect_centred_over "$splash_x" "$splash_y" "$splash_w" "$splash_h" "start-up box over the splash"
shot startup-box >/dev/null
xdotool key Return
wait_main_window
[ -z "$(window_geometry "Errore 53")" ] || fail "the box is still up"

# Near the bottom right, the window grows with a new resolution that would run off the screen:
# it moves just far enough to lie wholly on it, OK buttons and all.
xdotool windowmove "$window" 400 400
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
win_x=$X win_y=$Y
set_resolution 800x600
after_resize
[ "$win_x" -eq 224 ] && [ "$win_y" -eq 168 ] && [ "$win_w" -eq 800 ] || fail "window ${win_w}x$win_h+$win_x+$win_y"
shot resized >/dev/null
set_resolution 640x480  # already wholly on the screen: it stays
after_resize
[ "$win_x" -eq 224 ] && [ "$win_y" -eq 168 ] && [ "$win_w" -eq 640 ] || fail "window ${win_w}x$win_h+$win_x+$win_y"

# A warning of the options is centred over the game's window, wherever that is.
xdotool windowmove "$window" 40 60
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
win_x=$X win_y=$Y
set_resolution abc
wait_box "Torvane" "${win_w}x$win_h"
expect_centred_over "$win_x" "$win_y" "$win_w" "$win_h" "warning over the window"
box=$(shot warning)
expect "$(matching_fraction "$box" "$box_w" 24 $((box_x - win_x)) $((box_y - win_y)) 'r < 0.25 && g < 0.25')" '>' 0.6 "the box's title bar"
xdotool key Return
sleep 0.5
[ -z "$(window_geometry "Torvane" "${win_w}x$win_h")" ] || fail "the warning is still up"
kill -TERM "$game_pid"
expect_exit_zero "$game_pid" "after the boxes"

# A box up when the X server goes: the game goes with it.
: >"$artifacts/$test_name-game.log"
start_game
wait_box "Errore 53"
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""
for _ in $(seq 50); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "the game outlived its X server"

# No screen at all (SDL's offscreen driver): the text goes to standard error and the start-up
# goes on past it, to the next damaged file and to the end of its steps.
rm "$game_dir/data/models/cup.3dm"
log="$artifacts/$test_name-offscreen.log"
(cd "$game_dir" && exec env -u DISPLAY XDG_RUNTIME_DIR="$runtime_dir" SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen \
  ./torvane) >"$log" 2>&1 &
game_pid=$!
game_pids+=("$game_pid")
for _ in $(seq 100); do
  grep -q "cup.3dm" "$log" && break
  sleep 0.1
done
grep -q "^Errore 53: Impossibile trovare il file: data\\\\images\\\\sky.bmp in LoadPicArray2D$" "$log" ||
  fail "no sky message on standard error: $(cat "$log")"
grep -q "^Errore 53: Impossibile trovare il file: data\\\\models\\\\cup.3dm in LoadObject$" "$log" ||
  fail "the start-up stopped after the first message: $(cat "$log")"
sleep 1
kill -TERM "$game_pid"
expect_exit_zero "$game_pid" "offscreen"
echo "PASS $test_name"
