#!/usr/bin/env bash
# A whole evening with the game as a player has it: the menu, two laps and 640x480 with the
# anisotropic filter set in the options, the countdown, driving on the keys through every view, a
# pause, Escape and "Continua", the car handed to the computer on the console until the finish,
# the results table closed with Enter, the autopilot key after it, and "Esci". Every screenshot
# stays in e2e-artifacts/playthrough/.
source "$(dirname "$0")/e2e_common.bash" "$1"

artifacts="$artifacts/playthrough"
mkdir -p "$artifacts"
rm -f "$artifacts"/*.png
grey_text='r > 0.75 && abs(r-g) < 0.05 && abs(r-b) < 0.05'
white='r > 0.9 && g > 0.9 && b > 0.9'
pure_white='r > 0.995 && g > 0.995 && b > 0.995'  # the HUD's text, not the white of the kerbs
red_text='r > 0.7 && g < 0.25 && b < 0.25'
gold='r > 0.7 && g > 0.7 && b < 0.25'
fps_colour='(g > 0.5 && r < 0.3) || (r > 0.5 && g < 0.3 && b < 0.3)'

# Only the game's own window is on the screen: no message box, no leftover splash.
expect_only_game_window() {
  local ids
  ids=$(xdotool search --onlyvisible --name '.' 2>/dev/null || true)
  [ "$ids" = "$window" ] || fail "$1: visible windows $(echo "$ids" | tr '\n' ' '), expected only $window"
}

# The pixels of a region where an fx condition holds as a black and white picture:
# file w h x y condition out.
mask() {
  convert "$1" -crop "$2x$3+$((win_x + $4))+$((win_y + $5))" +repage -fx "($6) ? 1 : 0" "$7"
}

# Fraction of the pixels that differ between two masks.
mask_changed() {
  local n
  n=$(compare -metric AE "$1" "$2" null: 2>&1 || true)
  awk -v n="${n%% *}" -v t="$3" 'BEGIN { printf "%.4f", n / t }'
}

# A menu entry in light grey at the top of its row: file y.
expect_menu_entry() {
  expect "$(matching_fraction "$1" 161 30 $(((win_w - 161) / 2)) "$2" "$grey_text")" '>' 0.03 "menu entry at y $2"
}

# The four entries of the main menu, at the window's size.
expect_menu() {
  local entry
  for entry in 72 112 152 $((win_h - 50)); do expect_menu_entry "$1" "$entry"; done
  expect "$(matching_fraction "$1" 300 150 10 80 'r+g+b > 0.15')" '>' 0.2 "menu background picture"
}

# A click at a point of the window; the pointer leaves first, since a move to where it already
# is never completes.
click() {
  xdotool mousemove "$win_x" "$win_y"
  click_at "$@"
  # Off the buttons again, so that the one it lights up is no change of the screen.
  xdotool mousemove --sync "$win_x" "$win_y"
  sleep 0.2
}

centre_x() { echo $(((win_w - 161) / 2 + 80)); }

start_xvfb
start_game
wait_main_window
[ "$win_w" -eq 600 ] && [ "$win_h" -eq 312 ] || fail "window ${win_w}x$win_h, expected 600x312"
sleep 1
menu=$(shot 01-menu)
expect_menu "$menu"
expect_only_game_window "main menu"

# Opzioni > Opzioni di gioco: two laps.
click 300 128
options=$(shot 02-options)
expect "$(changed_fraction "$menu" "$options")" '>' 0.3 "options menu over the main menu"
for row in 64 96 128 168; do
  expect "$(matching_fraction "$options" 161 25 219 "$row" 'r < 0.1 && g > 0.4 && b > 0.4')" '>' 0.5 \
    "options button at y $row"
done
click 300 76
click 190 65 0.3
press End 0.1
for _ in 1 2 3 4; do press BackSpace 0.1; done
xdotool type --delay 80 '2'
sleep 0.3
laps=$(shot 03-game-options)
expect "$(region_changed "$options" "$laps" 600 250 0 50)" '>' 0.1 "game options panel"
click 300 274
back=$(shot 04-options-again)
expect "$(region_changed "$options" "$back" 600 312 0 0)" '<' 0.02 "game options closed with OK"

# Opzioni video: 640x480 from the list, the texture filter clicked round to "anisotropico".
click 300 108
video=$(shot 05-video-options)
expect "$(changed_fraction "$options" "$video")" '>' 0.1 "video options panel"
click 233 90 0.4
press Down 0.2
press Down 0.2
press Return 0.4
res=$(shot 06-resolution)
expect "$(region_changed "$video" "$res" 81 21 160 80)" '>' 0.05 "resolution caption after choosing 640x480"
previous=$res
for step in 1 2 3; do
  click 190 160 0.4
  filter=$(shot "07-filter-$step")
  expect "$(region_changed "$previous" "$filter" 65 17 152 152)" '>' 0.05 "texture filter caption, click $step"
  previous=$filter
done
expect "$(region_changed "$video" "$previous" 65 17 152 152)" '<' 0.01 \
  "three clicks bring the filter caption back round to anisotropico"
click 300 274 1
read_geometry
[ "$win_w" -eq 640 ] && [ "$win_h" -eq 480 ] || fail "window ${win_w}x$win_h after 640x480, expected 640x480"
shot 08-options-640 >/dev/null
click 320 442 0.6
menu640=$(shot 09-menu-640)
expect_menu "$menu640"
expect_only_game_window "menu at 640x480"

# "Avvia partita": the countdown in the middle of the frame, a different figure each second.
click "$(centre_x)" 88 0.2
focus_game
countdown=()
for i in $(seq 20); do
  countdown+=("$(shot "$(printf '10-countdown-%02d' "$i")")")
  sleep 0.1
done
states=0
last=""
for i in "${!countdown[@]}"; do
  s=${countdown[i]}
  above "$(matching_fraction "$s" 200 90 220 170 "$pure_white")" 0.005 || continue
  mask "$s" 200 90 220 170 "$pure_white" "$runtime_dir/mask-$i.png"
  if [ -z "$last" ] || above "$(mask_changed "$last" "$runtime_dir/mask-$i.png" 18000)" 0.005; then
    states=$((states + 1))
  fi
  last="$runtime_dir/mask-$i.png"
done
[ "$states" -ge 4 ] || fail "countdown: $states different figures seen, expected 3, 2, 1 and Via!"
race=$(shot 11-race)
expect "$(matching_fraction "$race" 200 90 220 170 "$pure_white")" '<' 0.002 "countdown hidden after Via!"
expect "$(matching_fraction "$race" 600 60 20 30 'b > r')" '>' 0.5 "sky above the horizon"
expect "$(matching_fraction "$race" 80 18 0 1 "$fps_colour")" '>' 0.02 "frame-rate label"
expect_only_game_window "race"

# Driving on the keys: full throttle with a timed left and right.
xdotool keydown Up
sleep 2
xdotool keydown Left; sleep 0.6; xdotool keyup Left
sleep 0.8
xdotool keydown Right; sleep 0.6; xdotool keyup Right
sleep 0.5
driving=$(shot 12-driving)
xdotool keyup Up
expect "$(changed_fraction "$race" "$driving")" '>' 0.1 "the car moved off"
expect "$(region_changed "$race" "$driving" 80 40 560 440)" '>' 0.02 "speed read-out changed"

# Keys alone cannot steer round the track: the console hands the car to the computer driver,
# and the rivals are slowed down on it so that the car can win the cup.
before_console=$(shot 19-before-console)
xdotool key backslash
sleep 0.3
xdotool type --delay 50 'set player 0 control 1'
sleep 0.3
typed=$(shot 20-console-typed)
expect "$(matching_fraction "$typed" 200 14 0 24 "$white")" '>' \
  "$(awk -v a="$(matching_fraction "$before_console" 200 14 0 24 "$white")" 'BEGIN { print a + 0.03 }')" \
  "console line at the top left"
xdotool key Return
sleep 0.4
for rival in 1 2 3 4 5; do console "set player $rival maxspeed 1"; done
handed=$(shot 21-console-done)
expect "$(matching_fraction "$handed" 200 14 0 24 "$white")" '<' 0.02 "console closed after the commands"

# The views: C steps through interior, overhead and chase, then the keys 1..7 choose each.
views=()
for key in c c c 1 2 3 4 5 6 7; do
  press "$key" 1.2
  views+=("$(shot "13-view-${#views[@]}-$key")")
done
# C: interior, overhead, chase, each unlike the others; then 1..7, each unlike the one before.
for pair in 0:1 1:2 2:0 3:4 4:5 5:6 6:7 7:8 8:9; do
  expect "$(changed_fraction "${views[${pair%:*}]}" "${views[${pair#*:}]}")" '>' 0.2 "views ${pair/:/ and } differ"
done
press 1 1

# Pause: the red "PAUSA"; the world stands still while frames are still drawn.
press p 0.8
paused=$(shot 14-paused)
expect "$(matching_fraction "$paused" 120 30 260 95 "$red_text")" '>' 0.03 "PAUSA label"
sleep 2
paused2=$(shot 15-paused-later)
expect "$(region_changed "$paused" "$paused2" 640 300 0 140)" '<' 0.02 "the world stands still while paused"
expect "$(matching_fraction "$paused2" 80 18 0 1 "$fps_colour")" '>' 0.02 "frame-rate label while paused"
# Frames are still drawn while paused: a console line typed now shows up, and Escape closes it.
xdotool key backslash
sleep 0.2
xdotool type --delay 50 'inf'
sleep 0.5
paused_console=$(shot 15-paused-console)
expect "$(matching_fraction "$paused_console" 60 14 0 24 "$white")" '>' \
  "$(awk -v a="$(matching_fraction "$paused2" 60 14 0 24 "$white")" 'BEGIN { print a + 0.03 }')" \
  "console line drawn while paused"
press Escape 0.5
expect "$(matching_fraction "$(shot 15-paused-console-closed)" 60 14 0 24 "$white")" '<' 0.02 \
  "console closed, still paused"
press p 1
resumed=$(shot 16-resumed)
expect "$(matching_fraction "$resumed" 120 30 260 95 "$red_text")" '<' 0.01 "PAUSA gone after the second P"

# Escape: the menu with "Continua"; "Continua" takes the race up again.
press Escape 0.8
again=$(shot 17-menu-continua)
expect_menu "$again"
expect "$(region_changed "$menu640" "$again" 161 30 $(((win_w - 161) / 2)) 72)" '>' 0.02 "first entry reads Continua"
expect "$(region_changed "$menu640" "$again" 161 30 $(((win_w - 161) / 2)) 112)" '<' 0.01 "second entry unchanged"
click "$(centre_x)" 88 1
focus_game
continued=$(shot 18-continued)
expect "$(changed_fraction "$again" "$continued")" '>' 0.5 "race after Continua"

# Two laps on the computer: the finish message in the middle and the laps counter gone.
finished=""
for i in $(seq 100); do
  sleep 2
  s=$(shot 22-waiting)
  if above "$(matching_fraction "$s" 240 40 200 220 "$white")" 0.02 &&
    ! above "$(matching_fraction "$s" 100 20 540 30 "$white")" 0.01; then
    finished=$s
    break
  fi
done
[ -n "$finished" ] || fail "the race did not finish in 200 s"
sleep 1.5
result=$(shot 23-finish)
expect "$(matching_fraction "$result" 240 40 200 220 "$white")" '>' 0.02 "finishing message in the middle"
expect_only_game_window "after the finish"
# The lap clock ran under the laps counter at the top right (read now from the earlier shots, so
# that the race before the finish keeps its timing).
expect "$(matching_fraction "$race" 100 15 538 50 "$pure_white")" '>' 0.03 "lap time under the laps counter"
expect "$(region_changed "$race" "$driving" 100 15 538 50)" '>' 0.01 "the lap time runs"
# The results table under the message, the user's row in yellow; Enter closes it, and no menu opens.
panel='r < 0.09 && g < 0.1 && b > 0.08 && b < 0.14'
expect "$(matching_fraction "$result" 200 120 220 300 "$panel")" '>' 0.3 "results table under the message"
expect "$(matching_fraction "$result" 340 210 150 262 'r > 0.9 && g > 0.75 && g < 0.9 && b < 0.1')" '>' 0.002 \
  "the user's row in yellow"
press Return 0.5
closed=$(shot 23-results-closed)
expect "$(matching_fraction "$closed" 200 120 220 300 "$panel")" '<' 0.05 "results table closed by Enter"
expect "$(matching_fraction "$closed" 240 40 200 220 "$white")" '>' 0.02 "finishing message still there"
expect_only_game_window "after the results table"

# The autopilot key: off, the handbrake stops the car ("0", "N" as at the start); on again, the
# computer drives away although the handbrake is still held.
mask "${countdown[0]}" 80 40 560 440 "$pure_white" "$runtime_dir/standing.png"
press ctrl 0.2
xdotool keydown space
for _ in $(seq 20); do
  sleep 1
  standing=$(shot 24-autopilot-off)
  mask "$standing" 80 40 560 440 "$pure_white" "$runtime_dir/speed.png"
  above "$(mask_changed "$runtime_dir/standing.png" "$runtime_dir/speed.png" 3200)" 0.002 || break
done
expect "$(mask_changed "$runtime_dir/standing.png" "$runtime_dir/speed.png" 3200)" '<=' 0.002 \
  "the car stands (0 km/h, N) with the autopilot off and the handbrake held"
# The camera has settled beside the standing car: the gold cup turns in the frame.
expect "$(matching_fraction "$standing" "$win_w" "$win_h" 0 0 "$gold")" '>' 0.001 "the gold cup of the winner"
press ctrl 3
mask "$(shot 25-autopilot-on)" 80 40 560 440 "$pure_white" "$runtime_dir/speed.png"
xdotool keyup space
expect "$(mask_changed "$runtime_dir/standing.png" "$runtime_dir/speed.png" 3200)" '>' 0.01 \
  "the computer drives the car again with the autopilot on"

# Escape and "Esci": the program ends by itself with status 0.
press Escape 0.8
final_menu=$(shot 26-menu-end)
expect_menu "$final_menu"
click "$(centre_x)" $((win_h - 38)) 0.2
for _ in $(seq 50); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "Esci did not close the program"
status=0
wait "$game_pid" || status=$?
game_pids=()
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "PASS $test_name"
