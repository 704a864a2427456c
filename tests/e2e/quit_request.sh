#!/usr/bin/env bash
# A quit request from the system (SIGTERM) ends the game in order, from the menu and from a race,
# and within a second and a half when a race's ticks are slow. A close of the window, as a window
# manager sends it, ends the game from the menu, is refused during a race at its pace, and ends a
# race whose slow ticks keep it from answering within a second.
source "$(dirname "$0")/e2e_common.bash" "$1"

# Sends the request and expects a clean end within three seconds.
expect_clean_end() {
  kill -TERM "$game_pid"
  expect_exit_zero "$game_pid" "$1"
}

expect_clean_close() {
  "$build/e2e_send_close" "$window" || fail "$1: the close was not sent"
  expect_exit_zero "$game_pid" "$1"
}

# Fails unless the game is gone within tenths/10 seconds.
expect_gone_within() {
  for _ in $(seq "$1"); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$game_pid" 2>/dev/null && fail "$2"
  wait "$game_pid" || true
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

start_game
wait_main_window
sleep 1
expect_clean_close "window closed in the menu"

start_game
wait_main_window
sleep 1
click_at 300 88 1.5
"$build/e2e_send_close" "$window" || fail "the close was not sent"
sleep 1.5
kill -0 "$game_pid" 2>/dev/null || fail "a close during a race at its pace was not refused"
expect_clean_end "after the refused close"
# The slowest tick the data's limits allow: as many objects as the map may make, all on one spot,
# each with as many spheres as a model may have, none of which ever touch (the copies are turned
# apart): every pair of objects is tested sphere by sphere on every tick.
copy_game
map="$game_dir/data/maps/map_01/map.loader"
model="$game_dir/data/models/scenery/spokes.3dm"
{
  printf '3DM - VER 1.0.0\nMakeObj,0,0,0,0,0,0,64,1,1\nSetObjR,100000\n'
  for k in $(seq 0 63); do echo "EditObjSfere,$k,$((100 + 3 * k)),0,0,0.1"; done
} >"$model"
copies=$((2000 - 1 - $(grep -cE '^(LoadObject|LoadPlayer|Load3DM|DuplicateLastObj),' "$map")))
{
  grep -v '^LoadCheckpoints,' "$map" | sed '/^$/d'
  echo 'LoadObject,"data\models\scenery\spokes.3dm",300,0,300,0,0,1'
  for n in $(seq "$copies"); do echo "DuplicateLastObj,300,0,300,$(awk "BEGIN{print $n * 0.003}"),0,1"; done
  grep '^LoadCheckpoints,' "$map"
} >"$map.new"
mv "$map.new" "$map"
start_game
wait_main_window
sleep 1
click_at 300 88 4
kill -TERM "$game_pid"
expect_gone_within 15 "slow ticks: still running 1.5 s after the quit request"

start_game
wait_main_window
sleep 1
click_at 300 88 4
"$build/e2e_send_close" "$window"
expect_gone_within 10 "slow ticks: still running 1 s after the window was closed"
unset game_dir

if grep -qiE "double free|corrupt|abort|segmentation" "$artifacts/$test_name-game.log"; then
  fail "$(cat "$artifacts/$test_name-game.log")"
fi
echo "PASS $test_name"
