#!/usr/bin/env bash
# The borderless window follows the mouse dragged with the left button on its empty surface.
source "$(dirname "$0")/e2e_common.bash" "$1"

start_xvfb
start_game
wait_main_window
sleep 1
x0=$win_x y0=$win_y
xdotool mousemove --sync $((win_x + 550)) $((win_y + 20))
xdotool mousedown 1
for step in 1 2 3 4 5; do
  xdotool mousemove --sync $((win_x + 550 + 10 * step)) $((win_y + 20 + 6 * step))
  sleep 0.1
done
xdotool mouseup 1
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$X" -eq $((x0 + 50)) ] && [ "$Y" -eq $((y0 + 30)) ] || fail "window at $X,$Y, expected $((x0 + 50)),$((y0 + 30))"
win_x=$X win_y=$Y
shot moved >/dev/null

# A press on a menu entry does not drag.
xdotool mousemove --sync $((win_x + 300)) $((win_y + 160))
xdotool mousedown 1
xdotool mousemove --sync $((win_x + 340)) $((win_y + 200))
xdotool mouseup 1
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$X" -eq "$win_x" ] && [ "$Y" -eq "$win_y" ] || fail "moved by a press on an entry: $X,$Y"
echo "PASS $test_name"
