#!/usr/bin/env bash
# A second start while the game runs ends at once and shows nothing.
source "$(dirname "$0")/e2e_common.bash" "$1"

start_xvfb
start_game
first=$game_pid
wait_main_window
sleep 0.5
before=$(xdotool search --onlyvisible --name '.*' 2>/dev/null | sort | tr '\n' ' ')

start_game
expect_exit_zero "$game_pid" "the second instance"
after=$(xdotool search --onlyvisible --name '.*' 2>/dev/null | sort | tr '\n' ' ')
[ "$before" = "$after" ] || fail "windows changed: [$before] -> [$after]"
kill -0 "$first" 2>/dev/null || fail "the first instance ended"
shot still-one >/dev/null
echo "PASS $test_name"
