#!/usr/bin/env bash
# "Crediti" opens the credits over the menu and its OK closes them.
source "$(dirname "$0")/e2e_common.bash" "$1"

start_xvfb
start_game
wait_main_window
sleep 1
menu=$(shot menu)

click_at 300 168 0.7
credits=$(shot credits)
expect_colour "$(region_colour "$credits" 100 60 10 200)" "0,0,32" 6 "credits panel background"
expect "$(matching_fraction "$credits" 600 40 0 8 'r > 0.8 && g > 0.8 && b > 0.8')" '>' 0.02 "title Crediti"
expect "$(matching_fraction "$credits" 600 80 0 50 'r > 0.8 && g > 0.8 && b > 0.8')" '>' 0.01 "credit lines"
expect_colour "$(region_colour "$credits" 100 14 250 266)" "0,128,128" 40 "OK button"

click_at 300 274 0.7
back=$(shot closed)
expect "$(region_changed "$menu" "$back" 600 250 0 62)" '<' 0.03 "menu after OK (below the flickering logo)"
echo "PASS $test_name"
