#!/usr/bin/env bash
# The track map and the gap lines in a race at 600x312 and at 1200x900: the map in the bottom-left
# corner with the cars' dots moving on it, the "Mostra mappa" key (M) hiding and showing it, and
# the gaps under the lap clock once the cars have passed a checkpoint together. The screenshots
# stay in e2e-artifacts/track_map/.
xvfb_screen=1600x1200
source "$(dirname "$0")/e2e_common.bash" "$1"

artifacts="$artifacts/track_map"
mkdir -p "$artifacts"
rm -f "$artifacts"/*.png
road='r > 0.75 && r < 0.85 && abs(r-g) < 0.02 && abs(r-b) < 0.02'  # the map's road, light grey
gap_text='(r > 0.9 && g > 0.75 && b > 0.45 && b < 0.65) || (g > 0.85 && r > 0.55 && r < 0.7 && b < 0.7)'

# The map's panel: the bottom-left corner up to a third of the frame; the gaps: the right-hand
# column under the lap clock.
map_region() { echo $((win_w * 2 / 5)) $((win_h / 3)) 0 $((win_h - 35 - win_h / 3)); }
road_shown() { matching_fraction "$1" $(map_region) "$road"; }
gaps_shown() { matching_fraction "$1" 90 36 $((win_w - 90)) 92 "$gap_text"; }

start_xvfb
start_race
# The computer drives the user's car round the track, so that it passes the checkpoints.
console "set player 0 control 1"
sleep 12
small=$(shot 01-race-600x312)
shown=$(road_shown "$small")
expect "$shown" '>' 0.01 "the map's road at 600x312"
expect "$(gaps_shown "$small")" '>' 0.002 "the gap lines at 600x312"
press m 0.6
hidden=$(shot 02-map-hidden)
expect "$(road_shown "$hidden")" '<' "$(awk -v a="$shown" 'BEGIN { print a / 2 }')" "the map hidden by M"
press m 0.6
again=$(shot 03-map-again)
expect "$(road_shown "$again")" '>' 0.01 "the map back with M"

# Opzioni video: 1200x900 typed into the resolution, then back to the race.
press Escape 0.8
click_at 300 128 0.6
click_at 300 108 0.6
click_at 180 90 0.3
press End 0.1
for _ in $(seq 10); do press BackSpace 0.05; done
xdotool type --delay 60 '1200x900'
sleep 0.3
click_at 300 274 1.5
read_geometry
[ "$win_w" -eq 1200 ] && [ "$win_h" -eq 900 ] || fail "window ${win_w}x$win_h after 1200x900"
press Escape 0.6
click_at $((win_w / 2)) 88 1
focus_game
sleep 6
large=$(shot 04-race-1200x900)
expect "$(road_shown "$large")" '>' 0.01 "the map's road at 1200x900"
expect "$(gaps_shown "$large")" '>' 0.002 "the gap lines at 1200x900"
sleep 3
later=$(shot 05-race-1200x900-later)
expect "$(region_changed "$large" "$later" $(map_region))" '>' 0.0005 "the dots move on the map"
echo "PASS (track_map)"
