#!/usr/bin/env bash
# A resize beyond the largest window the game keeps (the desktop, and never less than 1200 x 900)
# is set back to it, during a race as in the menu, and the race goes on drawing.
source "$(dirname "$0")/e2e_common.bash" "$1"

start_xvfb  # 1024 x 768: the largest window is 1200 x 900
start_game
wait_main_window
sleep 1
click_at 300 88 1.5  # "Avvia partita"

# Resizes the window to $1 x $2 and expects it at $3 x $4 with the game still running.
expect_size_after() {
  xdotool windowsize "$window" "$1" "$2"
  sleep 1.5
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended after a resize to $1 x $2"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$WIDTH x $HEIGHT" = "$3 x $4" ] || fail "resized to $1 x $2: the window is $WIDTH x $HEIGHT, not $3 x $4"
}

expect_size_after 32767 32767 1200 900
first=$(shot race-clamped)
expect_size_after 16000 700 1200 700
expect_size_after 800 600 800 600
sleep 1
second=$(shot race-after)
expect "$(changed_fraction "$first" "$second")" '>' 0.01 "the race goes on drawing"
kill -TERM "$game_pid"
expect_exit_zero "$game_pid" "after the resizes"
echo "PASS $test_name"
