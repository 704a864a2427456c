#!/usr/bin/env bash
# The console on the real keyboard: the backslash opens it, a typed command runs on Enter
# (\inf shows the diagnostics line), Escape closes it and a second Escape opens the menu.
source "$(dirname "$0")/e2e_common.bash" "$1"

white='r > 0.9 && g > 0.9 && b > 0.9'
start_xvfb
start_game
wait_main_window
sleep 1
click_at 300 88 4.5  # past the countdown, whose "Via!" would cover the picture's middle
focus_game
before=$(shot race)

xdotool key backslash
sleep 0.3
xdotool type --delay 60 'inf'
sleep 0.3
typed=$(shot typed)
expect "$(matching_fraction "$typed" 60 14 0 24 "$white")" '>' \
  "$(matching_fraction "$before" 60 14 0 24 "$white")" "console line at the top left"

xdotool key Return
sleep 0.5
after=$(shot diagnostics)
expect "$(matching_fraction "$after" 130 34 470 52 "$white")" '>' 0.05 "diagnostics line"
expect "$(matching_fraction "$after" 60 14 0 24 "$white")" '<' 0.02 "console closed after the command"

xdotool key backslash
sleep 0.3
xdotool key Escape
sleep 0.5
shot console-closed >/dev/null
expect "$(changed_fraction "$before" "$(shot still-racing)")" '<' 0.3 "still the race after the first Escape"
xdotool key Escape
sleep 0.7
menu=$(shot menu)
expect "$(changed_fraction "$before" "$menu")" '>' 0.5 "the menu replaces the race"
expect "$(matching_fraction "$menu" 161 30 219 72 'r > 0.75 && abs(r-g) < 0.05 && abs(r-b) < 0.05')" '>' 0.03 \
  "menu after the second Escape"
echo "PASS $test_name"
