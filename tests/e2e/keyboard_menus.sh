#!/usr/bin/env bash
# The menus from the keyboard alone: the focused entry is lit, and so is an entry under the
# pointer; Opzioni > Opzioni video is reached with the arrows and Enter, the resolution is
# replaced by typing (Ctrl+A, 800x600, Enter on OK) and the window becomes 800x600; Escape goes
# back to the main menu; on the controls panel a key label waits with "Premi un tasto..." and
# Escape, the menu's own key, is refused for accelerating.
source "$(dirname "$0")/e2e_common.bash" "$1"

key() {
  xdotool key "$1"
  sleep "${2:-0.3}"
}

# Fraction of an entry's box (161 x 33 pixels at the menu's left, top y) drawn in the lit
# entries' white: the resting entries are light grey.
lit() {
  matching_fraction "$1" 161 33 219 "$2" 'r > 0.92 && g > 0.92 && b > 0.92'
}

start_xvfb
start_game
wait_main_window
sleep 1
focus_game

# The pointer of a fresh server rests at the screen's centre, over "Crediti": the window that
# appears under it leaves the focus on the first entry.
pointer=$(xdotool getmouselocation | cut -d' ' -f1,2)
[ "$pointer" = "x:$((1024 / 2)) y:$((768 / 2))" ] || fail "the pointer starts at $pointer"
menu=$(shot menu-focus)
expect "$(lit "$menu" 72)" '>' 0.02 "the focused first entry is lit"
for y in 112 152 262; do expect "$(lit "$menu" "$y")" '<' 0.005 "the other entries rest ($y)"; done

xdotool mousemove --sync $((win_x + 300)) $((win_y + 168))
sleep 0.5
hover=$(shot menu-hover)
expect "$(lit "$hover" 152)" '>' 0.02 "the entry under the pointer is lit"
expect "$(lit "$hover" 72)" '<' 0.005 "one entry is lit at a time"
park_pointer
sleep 0.3

key Up
key Return 0.6
key Down
key Return 0.6
video=$(shot video-options)
expect "$(matching_fraction "$video" 600 312 0 0 'abs(r-0/255) < 0.05 && abs(g-120/255) < 0.05 && abs(b-215/255) < 0.05')" '>' 0.0005 \
  "the frame-rate text is selected on entering"

key Tab
key ctrl+a
xdotool type --delay 60 800x600
sleep 0.3
shot resolution-typed >/dev/null
for k in 1 2 3 4 5; do key Down; done  # full screen, effects, filter, automatic quality, OK
shot ok-focused >/dev/null
key Return 1.5

eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" -eq 800 ] && [ "$HEIGHT" -eq 600 ] || fail "window ${WIDTH}x$HEIGHT after typing 800x600"
xdotool windowmove --sync "$window" 0 0
sleep 0.5
win_x=0 win_y=0 win_w=$WIDTH win_h=$HEIGHT
options=$(shot options-at-800x600)
expect "$(matching_fraction "$options" 800 600 0 0 'abs(b-32/255) < 0.03 && r < 0.03')" '>' 0.5 "back on the options menu"

key Escape 0.6
back=$(shot main-menu-again)
expect "$(matching_fraction "$back" 800 600 0 0 'abs(b-32/255) < 0.03 && r < 0.03')" '<' 0.1 "Escape closed the options menu"

key Return 0.6
for k in 1 2 3; do key Down; done
key Return 0.6
for k in 1 2 3 4; do key Down; done  # past the four tabs to accelerate
key Return 0.5
shot key-waiting >/dev/null
key Escape 1
shot key-refused >/dev/null
# Without a window manager the message box gets the keyboard only when given it.
box=$(xwininfo -root -tree | awk '/"Opzioni":/ { print $1; exit }')
[ -n "$box" ] || fail "no message box refusing Escape for accelerate"
xdotool windowfocus --sync "$box"
key Return 0.8
focus_game
shot after-refusal >/dev/null
key Escape 0.6
key Escape 0.6
menu=$(shot menu-after-refusal)
expect "$(matching_fraction "$menu" 800 600 0 0 'abs(b-32/255) < 0.03 && r < 0.03')" '<' 0.1 "Escape twice: from the controls back to the main menu"
echo "PASS $test_name"
