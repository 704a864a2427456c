#!/usr/bin/env bash
# With no display to be had the game says so and ends with a failure, instead of running unseen on
# SDL's offscreen driver; a driver the user asks for by SDL_VIDEODRIVER is used all the same.
source "$(dirname "$0")/e2e_common.bash" "$1"

log="$artifacts/$test_name-game.log"

# The game started without an X server, with the environment given; its code once it ends within
# three seconds.
ended_code() {
  : >"$log"
  (cd "$build" && exec env "$@" XDG_RUNTIME_DIR="$runtime_dir" SDL_AUDIODRIVER=dummy ./torvane) >>"$log" 2>&1 &
  game_pid=$!
  game_pids+=("$game_pid")
  exit_code_of "$game_pid" "$*: without a display"
  echo "$exit_code"
}

for d in $(shuf -i 200-899 -n 40); do
  [ -e "/tmp/.X$d-lock" ] || [ -e "/tmp/.X11-unix/X$d" ] || break
done
code=$(ended_code DISPLAY=":$d")
[ "$code" -ne 0 ] || fail "no X server: ended with code 0"
grep -q "^torvane: cannot open the display: no X server answers at DISPLAY=:$d" "$log" || fail "no X server: $(cat "$log")"

code=$(ended_code -u DISPLAY -u WAYLAND_DISPLAY)
[ "$code" -ne 0 ] || fail "no DISPLAY: ended with code 0"
grep -q "^torvane: cannot open the display: DISPLAY is not set" "$log" || fail "no DISPLAY: $(cat "$log")"

# Asked for, the offscreen driver runs the game; a quit request ends it in order.
: >"$log"
(cd "$build" && exec env XDG_RUNTIME_DIR="$runtime_dir" SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen ./torvane) \
  >>"$log" 2>&1 &
game_pid=$!
game_pids+=("$game_pid")
sleep 2
kill -0 "$game_pid" 2>/dev/null || fail "the offscreen driver asked for: the game ended: $(cat "$log")"
kill -TERM "$game_pid"
expect_exit_zero "$game_pid" "the offscreen driver asked for"
grep -q "cannot open the display" "$log" && fail "the offscreen driver asked for: $(cat "$log")"
echo "PASS $test_name"
