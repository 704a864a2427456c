#!/usr/bin/env bash
# A plain quit by "Esci" prints nothing, from the first menu and after a race; a window icon larger
# than the X server takes in one request (2048 x 2048) is scaled down, not fatal.
source "$(dirname "$0")/e2e_common.bash" "$1"

start_xvfb
copy_game
convert -size 2048x2048 xc:blue -type TrueColor "BMP3:$game_dir/data/images/icon.bmp"
log="$artifacts/$test_name-game.log"

# Quits by "Esci" and expects the program to end with status 0, having printed nothing.
quit_by_exit() {
  click_at $((win_w / 2)) $((win_h - 38)) 0.2
  local i
  for i in $(seq 50); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$game_pid" 2>/dev/null && fail "$1: Esci did not close the program"
  local status=0
  wait "$game_pid" || status=$?
  [ "$status" -eq 0 ] || fail "$1: the program ended with status $status: $(cat "$log")"
  [ -s "$log" ] && fail "$1: the quit printed: $(cat "$log")"
  return 0
}

: >"$log"
start_game
wait_main_window
sleep 1.5  # the logo flickers
shot menu-large-icon >/dev/null
quit_by_exit "from the first menu"

: >"$log"
start_game
wait_main_window
sleep 1
click_at 300 88 3  # "Avvia partita"
press Escape 1
quit_by_exit "after a race"
echo "PASS $test_name"
