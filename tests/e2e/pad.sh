#!/usr/bin/env bash
# A pad plugged into the running game (SDL's virtual pad, played from a command file): it finds
# the "Controller" tab of the controls panel, starts the race from the menu, accelerates with the
# right trigger while the speed read-out climbs, brakes, and changes the view with Back.
source "$(dirname "$0")/e2e_common.bash" "$1"

pad_file="$runtime_dir/pad-commands"
: >"$pad_file"
export TORVANE_VIRTUAL_PAD="$pad_file"

# One command for the pad, then a moment for the game to act on it.
pad() {
  echo "$*" >>"$pad_file"
  sleep 0.35
}
tap() {
  local b
  for b in "$@"; do
    pad button "$b" down
    pad button "$b" up
  done
}

start_xvfb
start_game_in_menu
pad plug Pad di prova
sleep 0.5

# Opzioni > Controlli > Controller, on the pad alone; the pad pulled out and plugged in again.
tap dpdown a dpdown dpdown dpdown a dpdown dpdown dpdown a
tab=$(shot tab)
pad unplug
none=$(shot tab-no-pad)
pad plug Pad di prova
# The tab's own button lit, the pad's name in the first row, the rows of the actions below it.
expect "$(matching_fraction "$tab" 70 16 258 49 'g > 0.9 && b > 0.9')" '>' 0.3 "Controller tab drawn open"
expect "$(matching_fraction "$tab" 70 16 18 49 'g > 0.9 && b > 0.9')" '<' 0.2 "Movimento tab drawn closed (white text on teal)"
expect "$(region_changed "$none" "$tab" 300 16 8 80)" '>' 0.05 "the pad's name in place of \"Nessun controller collegato\""
expect "$(matching_fraction "$tab" 200 100 16 96 'r > 0.9 && g > 0.9 && b > 0.9')" '>' 0.003 "action rows (white text on the dark panel)"

# Back to the menu with B, and the race started with A.
tap b b dpup a
sleep 4  # the countdown
standing=$(shot standing)
sleep 0.8
still=$(shot still)
expect "$(text_changed "$standing" "$still" 80 40 520 272)" '<' 0.01 "speed read-out of the car standing"

pad axis righttrigger 32767
sleep 1.2
driving=$(shot driving)
sleep 1.2
faster=$(shot faster)
expect "$(text_changed "$still" "$driving" 80 40 520 272)" '>' 0.02 "speed read-out once the trigger is in"
expect "$(text_changed "$driving" "$faster" 80 40 520 272)" '>' 0.02 "speed read-out still climbing"
expect "$(changed_fraction "$still" "$faster")" '>' 0.1 "the car moved off"

# Off the throttle and on the brake, then Back: the interior view.
pad axis righttrigger 0
pad button b down
sleep 1.5
pad button b up
sleep 0.5
chase=$(shot chase)
sleep 1.2
chase_later=$(shot chase-later)
tap back
sleep 1.2
interior=$(shot interior)
motion=$(changed_fraction "$chase" "$chase_later")
expect "$(changed_fraction "$chase_later" "$interior")" '>' "$(awk -v m="$motion" 'BEGIN { print m + 0.15 }')" \
  "view after Back (the chase view alone changed by $motion)"
echo "PASS $test_name"
