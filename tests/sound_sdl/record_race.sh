#!/usr/bin/env bash
# Records a short race of the real game as it is heard: under Xvfb, with SDL's disk audio driver
# writing the device's output to a file. The car is driven flat out from "Via!", then steered
# hard left into a slide until it leaves the road and hits what stands beside it.
#   tests/sound_sdl/record_race.sh BUILD_DIR OUT.wav [SPECTROGRAM.png]
set -euo pipefail
source "$(dirname "$0")/../e2e/e2e_common.bash" "$1"
out=$2
picture=${3:-}
raw="$runtime_dir/race.raw"

copy_game
rm -f "$game_dir"/soundtracks/*   # no music: the race's own sounds alone
start_xvfb
(cd "$game_dir" && exec env XDG_RUNTIME_DIR="$runtime_dir" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw" \
  ./torvane) >>"$artifacts/$test_name-game.log" 2>&1 &
game_pid=$!
game_pids+=("$game_pid")
park_pointer
wait_main_window
sleep 1
focus_game
click_at 300 88 0            # "Avvia partita": the countdown starts
sleep 2.9
xdotool keydown Up           # flat out from "Via!"
sleep 4
xdotool keydown Left         # a hard slide to the left
sleep 2.5
xdotool keyup Left
sleep 1.5
shot slide >/dev/null
sleep 1.5
shot after >/dev/null
xdotool keyup Up
sleep 1
xdotool key Escape           # the menu closes the device
sleep 0.5
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true
sox -t raw -r 44100 -e signed -b 16 -c 2 -L "$raw" "$out"
echo "$out: $(soxi -D "$out") s"
if [ -n "$picture" ]; then
  sox "$out" -n remix 1 rate 11025 spectrogram -x 1600 -y 360 -z 90 -t "Torvane: a short race with a crash" -o "$picture"
  echo "$picture"
fi
