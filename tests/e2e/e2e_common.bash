# Shared by the end-to-end scripts: a private X server, the game started in it, screenshots,
# clicks and colour checks with ImageMagick. Source it with the build folder as $1.
set -euo pipefail

build=$(cd "$1" && pwd)
artifacts="$build/e2e-artifacts"
mkdir -p "$artifacts"
test_name=$(basename "$0" .sh)
xvfb_pid=""
game_pids=()
runtime_dir=$(mktemp -d)
chmod 700 "$runtime_dir"

fail() {
  echo "FAIL ($test_name): $*" >&2
  exit 1
}

cleanup() {
  local pid
  for pid in "${game_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${game_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$runtime_dir"
}
trap cleanup EXIT

# A display no other server holds; the server must still be ours once it answers.
start_xvfb() {
  local d
  for d in $(shuf -i 200-899 -n 40); do
    [ -e "/tmp/.X$d-lock" ] || [ -e "/tmp/.X11-unix/X$d" ] && continue
    Xvfb ":$d" -screen 0 "${xvfb_screen:-1024x768}x24" -nolisten tcp >"$artifacts/$test_name-xvfb.log" 2>&1 &
    xvfb_pid=$!
    local i
    for i in $(seq 50); do
      if ! kill -0 "$xvfb_pid" 2>/dev/null; then break; fi
      if DISPLAY=":$d" xwininfo -root >/dev/null 2>&1; then
        export DISPLAY=":$d"
        return 0
      fi
      sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  done
  fail "no free X display"
}

# Starts the game (from $game_dir, the build folder unless set); its pid in $game_pid.
start_game() {
  (cd "${game_dir:-$build}" && exec env XDG_RUNTIME_DIR="$runtime_dir" SDL_AUDIODRIVER=dummy ./torvane) \
    >>"$artifacts/$test_name-game.log" 2>&1 &
  game_pid=$!
  game_pids+=("$game_pid")
}

# The pointer to the screen's corner, away from the window (the server takes the move only once
# a client is connected), so that the focus starts where the game puts it.
park_pointer() {
  local i
  for i in $(seq 50); do
    xdotool mousemove 0 0 2>/dev/null || true
    [ "$(xdotool getmouselocation 2>/dev/null | cut -d' ' -f1,2)" = "x:0 y:0" ] && return 0
    sleep 0.1
  done
  fail "the pointer did not move"
}

# The id of the visible main window, once it is mapped (the splash ends after a second).
wait_main_window() {
  local i id
  for i in $(seq 150); do
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended"
    id=$(xdotool search --onlyvisible --name '^Torvane$' 2>/dev/null | head -n1 || true)
    if [ -n "$id" ]; then
      window=$id
      eval "$(xdotool getwindowgeometry --shell "$window")"
      win_x=$X win_y=$Y win_w=$WIDTH win_h=$HEIGHT
      return 0
    fi
    sleep 0.1
  done
  fail "the main window did not appear"
}

# The game started, the race begun from the menu and the countdown over, the window given the keys.
start_race() {
  start_game
  wait_main_window
  sleep 1
  click_at 300 88 4.5
  focus_game
}

# The window's place and size again, after the resolution changed.
read_geometry() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  win_x=$X win_y=$Y win_w=$WIDTH win_h=$HEIGHT
}

# A console command typed after the backslash and sent with Enter.
console() {
  xdotool key backslash
  sleep 0.3
  xdotool type --delay 50 "$1"
  sleep 0.2
  xdotool key Return
  sleep 0.4
}

# The game started with the pointer away from its window, so that the menu's focus starts where
# the game puts it; the window found and given the keyboard.
start_game_in_menu() {
  start_game
  park_pointer
  wait_main_window
  sleep 1
  focus_game
}

# A copy of the game and its data in a folder of its own, in $game_dir, removed at the end.
copy_game() {
  game_dir="$runtime_dir/game"
  mkdir -p "$game_dir"
  cp "$build/torvane" "$game_dir/"
  cp -r "$build/data" "$build/soundtracks" "$game_dir/"
}

# The geometry "x y w h" of the first window named exactly $1 whose size is not "$2" (optional).
window_geometry() {
  xwininfo -root -tree | awk -v name="\"$1\":" -v skip="${2:-}" '
    index($0, name) { for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+$/) {
      split($i, g, /[x+]/); if (g[1] "x" g[2] != skip) { print g[3], g[4], g[1], g[2]; exit } } }'
}

shot() {
  import -window root "$artifacts/$test_name-$1.png"
  echo "$artifacts/$test_name-$1.png"
}

# Average colour "r,g,b" (0..255) of a region of a screenshot: file w h x y (pixels of the window).
region_colour() {
  convert "$1" -crop "$2x$3+$((win_x + $4))+$((win_y + $5))" +repage -resize '1x1!' \
    -format '%[fx:int(255*r+0.5)],%[fx:int(255*g+0.5)],%[fx:int(255*b+0.5)]' info:
}

# Fraction (0..1) of the pixels of a region brighter than a grey level: file w h x y level.
bright_fraction() {
  convert "$1" -crop "$2x$3+$((win_x + $4))+$((win_y + $5))" +repage -colorspace Gray \
    -threshold "$6%" -format '%[fx:mean]' info:
}

# Fraction of the pixels that differ between two screenshots inside the window.
changed_fraction() {
  local a b
  a=$(mktemp --suffix=.png) b=$(mktemp --suffix=.png)
  convert "$1" -crop "${win_w}x${win_h}+${win_x}+${win_y}" +repage "$a"
  convert "$2" -crop "${win_w}x${win_h}+${win_x}+${win_y}" +repage "$b"
  local n
  n=$(compare -metric AE -fuzz 8% "$a" "$b" null: 2>&1 || true)
  rm -f "$a" "$b"
  awk -v n="${n%% *}" -v t=$((win_w * win_h)) 'BEGIN { printf "%.4f", n / t }'
}

# Clicks at a point of the window.
click_at() {
  xdotool mousemove --sync $((win_x + $1)) $((win_y + $2))
  sleep 0.2
  xdotool click 1
  sleep "${3:-0.5}"
}

press() {
  xdotool key --window "$window" "$1"
  sleep "${2:-0.3}"
}

# True when a number is above a threshold.
above() {
  awk -v a="$1" -v b="$2" 'BEGIN { exit (a > b) ? 0 : 1 }'
}

# Compares a number with a threshold: value op threshold, e.g. expect 0.3 '>' 0.1 "message".
expect() {
  awk -v a="$1" -v b="$3" -v op="$2" 'BEGIN {
    ok = (op == ">" && a > b) || (op == "<" && a < b) || (op == ">=" && a >= b) || (op == "<=" && a <= b)
    exit ok ? 0 : 1 }' || fail "$4: $1 $2 $3 expected"
}

# Each channel of "r,g,b" within tolerance of the expected one.
expect_colour() {
  local got=$1 want=$2 tol=$3 what=$4
  awk -v g="$got" -v w="$want" -v t="$tol" 'BEGIN {
    split(g, a, ","); split(w, b, ",")
    for (i = 1; i <= 3; i++) if (a[i] - b[i] > t || b[i] - a[i] > t) exit 1 }' ||
    fail "$what: colour $got, expected about $want"
}

# Fraction of the pixels of a region for which an ImageMagick fx condition holds (r, g, b in 0..1).
matching_fraction() {
  convert "$1" -crop "$2x$3+$((win_x + $4))+$((win_y + $5))" +repage -fx "($6) ? 1 : 0" \
    -format '%[fx:mean]' info:
}

# Fraction of pixels that differ between the same region of two screenshots: a b w h x y, then
# any convert options that filter both crops before they are compared.
region_changed() {
  local a b n
  a=$(mktemp --suffix=.png) b=$(mktemp --suffix=.png)
  convert "$1" -crop "$3x$4+$((win_x + $5))+$((win_y + $6))" +repage "${@:7}" "$a"
  convert "$2" -crop "$3x$4+$((win_x + $5))+$((win_y + $6))" +repage "${@:7}" "$b"
  n=$(compare -metric AE -fuzz 8% "$a" "$b" null: 2>&1 || true)
  rm -f "$a" "$b"
  awk -v n="${n%% *}" -v t=$(($3 * $4)) 'BEGIN { printf "%.4f", n / t }'
}

# The same for the white HUD text alone: a b w h x y. The text is drawn over the world, so a car
# driving by behind it changes nothing here.
text_changed() { region_changed "$@" -fx 'r>0.98&&g>0.98&&b>0.98'; }

focus_game() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 0.2
}

# Waits up to three seconds for process $1 to end, and fails ("$2: ...") unless it ended with 0.
# The exit code of process $1, in $exit_code, once it ends within three seconds ($2 names it when
# it does not).
exit_code_of() {
  local pid=$1 i
  for i in $(seq 30); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "$2: still running"
  wait "$pid" && exit_code=0 || exit_code=$?
}

expect_exit_zero() {
  exit_code_of "$1" "$2"
  [ "$exit_code" -eq 0 ] || fail "$2: ended with code $exit_code"
}
