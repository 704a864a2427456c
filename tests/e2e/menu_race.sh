#!/usr/bin/env bash
# The menu as the player first sees it, the race after "Avvia partita", Escape back to the menu
# with "Continua", and the race resumed.
source "$(dirname "$0")/e2e_common.bash" "$1"

start_xvfb
start_game
wait_main_window
[ "$win_w" -eq 600 ] && [ "$win_h" -eq 312 ] || fail "window ${win_w}x$win_h, expected 600x312"
sleep 1
# The logo flickers: a shot while it is shown (it is hidden for at most 0.6 s at a time).
for attempt in $(seq 10); do
  menu=$(shot menu)
  above "$(bright_fraction "$menu" 280 40 12 12 60)" 0.1 && break
  sleep 0.15
done

# Title logo top left, menu background picture below it, the four entries in light grey.
expect "$(bright_fraction "$menu" 280 40 12 12 60)" '>' 0.1 "title logo"
expect "$(matching_fraction "$menu" 300 200 10 80 'r+g+b > 0.15')" '>' 0.2 "menu background picture"
for entry in 72 112 152 262; do
  expect "$(matching_fraction "$menu" 161 30 219 "$entry" 'r > 0.75 && abs(r-g) < 0.05 && abs(r-b) < 0.05')" \
    '>' 0.03 "menu entry text at y $entry"
done
expect_colour "$(region_colour "$menu" 60 60 530 120)" "0,0,0" 12 "window background right of the picture"

# "Avvia partita": the race frame replaces the menu, with the HUD on top.
click_at 300 88 1.5
race=$(shot race)
expect "$(changed_fraction "$menu" "$race")" '>' 0.5 "frame after the start"
# Green at full speed, red on a machine too busy to keep 18 fps.
expect "$(matching_fraction "$race" 80 18 0 1 '(g > 0.5 && r < 0.3) || (r > 0.5 && g < 0.3 && b < 0.3)')" '>' 0.02 \
  "frame-rate label"
expect "$(matching_fraction "$race" 400 40 100 30 'b > r')" '>' 0.5 "sky above the horizon"
sleep 1
race2=$(shot race-later)
expect "$(changed_fraction "$race" "$race2")" '>' 0.002 "the race moves on"

# Escape: the menu again, now with "Continua" instead of "Avvia partita".
focus_game
xdotool key Escape
sleep 0.7
again=$(shot menu-continua)
expect "$(region_changed "$menu" "$again" 600 250 0 62)" '<' 0.05 "menu after Escape (below the flickering logo)"
expect "$(region_changed "$menu" "$again" 161 30 219 72)" '>' 0.02 "first entry reads Continua"
expect "$(region_changed "$menu" "$again" 161 30 219 112)" '<' 0.01 "second entry unchanged"

# "Continua" resumes the race.
click_at 300 88 1
resumed=$(shot resumed)
expect "$(changed_fraction "$again" "$resumed")" '>' 0.5 "frame after Continua"
echo "PASS $test_name"
