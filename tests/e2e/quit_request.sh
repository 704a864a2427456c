#!/usr/bin/env bash
# A quit request from the system (SIGTERM) ends the game in order, from the menu and from a race.
source "$(dirname "$0")/e2e_common.bash" "$1"

# Sends the request and expects a clean end within three seconds.
expect_clean_end() {
  kill -TERM "$game_pid"
  expect_exit_zero "$game_pid" "$1"
}

start_xvfb
: >"$artifacts/$test_name-game.log"
start_game
wait_main_window
sleep 1
expect_clean_end "from the menu"

start_game
wait_main_window
sleep 1
click_at 300 88 1.5
expect_clean_end "from the race"
if grep -qiE "double free|corrupt|abort|segmentation" "$artifacts/$test_name-game.log"; then
  fail "$(cat "$artifacts/$test_name-game.log")"
fi
echo "PASS $test_name"
