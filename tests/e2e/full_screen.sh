#!/usr/bin/env bash
# "Schermo intero" fills the screen with the window and stretches the frame to it; unticking it
# gives back a window of exactly the frame's size.
source "$(dirname "$0")/e2e_common.bash" "$1"

# Opzioni > Opzioni video > "Schermo intero" > OK, then OK of the options menu, with the window
# w x h pixels before.
toggle_full_screen() {
  local w=$1 h=$2
  click_at $((w / 2)) 128
  click_at $((w / 2)) 108
  click_at 116 112 0.3
  click_at $((w / 2)) $(((h * 15 - 750) / 15 + 12)) 1
  eval "$(xdotool getwindowgeometry --shell "$window")"
  win_x=$X win_y=$Y win_w=$WIDTH win_h=$HEIGHT
  click_at $((win_w / 2)) $(((win_h * 15 - 750) / 15 + 12))
}

start_xvfb
start_game
wait_main_window
sleep 1

toggle_full_screen 600 312
[ "$win_w" -eq 1024 ] && [ "$win_h" -eq 768 ] || fail "full-screen window ${win_w}x$win_h"
menu=$(shot menu)
expect "$(matching_fraction "$menu" 161 30 431 72 'r > 0.75 && abs(r-g) < 0.05')" '>' 0.03 "menu centred on the screen"

click_at 512 88 1.5
race=$(shot race)
expect "$(matching_fraction "$race" 1024 100 0 40 'b > r')" '>' 0.5 "sky across the whole screen"
expect "$(matching_fraction "$race" 1024 200 0 560 'r+g+b > 0.3')" '>' 0.8 "ground down to the bottom edge"

focus_game
xdotool key Escape
sleep 0.7
toggle_full_screen 1024 768
[ "$win_w" -eq 600 ] && [ "$win_h" -eq 312 ] || fail "window after unticking ${win_w}x$win_h"
shot window-again >/dev/null
echo "PASS $test_name"
