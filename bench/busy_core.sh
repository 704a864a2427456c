#!/usr/bin/env bash
# The real game under Xvfb on one core, quiet and beside a busy loop on that core, with
# "Qualità automatica" on and off, at 1200x900 and 30 fps, the throttle held from the start.
# The race's clock, the user's speed, the frame rate and the automatic quality's level are read
# from the running game's memory (gdb finds the addresses once, /proc/PID/mem is read while it
# runs, so the game is never stopped). Prints for each run the time to 150 km/h (game time and
# the machine's time), the game clock against the machine's clock, the mean frame rate and the
# levels seen; a screenshot at every new level is kept in BUILD/bench-artifacts. BUSY_NICE (0)
# is the busy loop's nice value: below 0 it takes more of the core than the game. STALL_AT stops
# the game (SIGSTOP) for 1.5 s that many seconds after the start, as a starved machine does.
#   bench/busy_core.sh BUILD [CORE] [SECONDS]
set -euo pipefail
build=$(cd "$1" && pwd)
core=${2:-$(($(nproc) - 1))}
seconds=${3:-25}
out="$build/bench-artifacts"
mkdir -p "$out"
runtime=$(mktemp -d)
chmod 700 "$runtime"
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$runtime"
}
trap cleanup EXIT

for d in $(shuf -i 200-899 -n 40); do
  [ -e "/tmp/.X$d-lock" ] || [ -e "/tmp/.X11-unix/X$d" ] && continue
  Xvfb ":$d" -screen 0 1600x1200x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
  pids+=($!)
  export DISPLAY=":$d"
  for _ in $(seq 50); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
  xwininfo -root >/dev/null 2>&1 && break
done

key() { xdotool key --window "$window" "$1"; sleep 0.3; }

# One run: name, busy (0/1), automatic quality (0/1).
run() {
  local name=$1 busy=$2 auto=$3 game busy_pid=""
  (cd "$build" && exec env XDG_RUNTIME_DIR="$runtime" SDL_AUDIODRIVER=dummy taskset -c "$core" ./torvane) \
    >"$out/$name-game.log" 2>&1 &
  game=$!
  pids+=("$game")
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^Torvane$' 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  sleep 1.5
  xdotool windowfocus --sync "$window"
  # Opzioni > Opzioni video: 30 fps, 1200x900, the automatic quality as asked, OK; back; start.
  key Down; key Return; key Down; key Return
  xdotool type --window "$window" "30"
  key Tab; key ctrl+a
  xdotool type --window "$window" "1200x900"
  key Tab; key Tab; key Tab; key Tab
  [ "$auto" = 1 ] || key space
  key Tab; key Return; sleep 0.5
  key Escape; key Up
  local addresses
  addresses=$(gdb -p "$game" -batch -ex 'print (long)&torvane::race.gameTime' -ex 'print (long)&torvane::race.players' \
    -ex 'print (long)&torvane::race.userPlayer' -ex 'print (long)&torvane::shell.fpsShown' \
    -ex 'print (long)&torvane::autoQuality.level' -ex 'print (long)&torvane::render.frameWidth' 2>/dev/null |
    sed -n 's/^\$[0-9]* = //p' | tr '\n' ' ')
  if [ "$busy" = 1 ]; then
    nice -n "${BUSY_NICE:-0}" taskset -c "$core" sh -c 'while :; do :; done' &
    busy_pid=$!
    pids+=("$busy_pid")
  fi
  xdotool key --window "$window" Return
  xdotool keydown --window "$window" Up
  if [ -n "${STALL_AT:-}" ]; then
    (sleep "$STALL_AT" && kill -STOP "$game" && sleep 1.5 && kill -CONT "$game") &
  fi
  python3 - "$game" "$seconds" "$out/$name" "$window" $addresses <<'EOF'
import struct, subprocess, sys, time
pid, seconds, prefix, window = int(sys.argv[1]), float(sys.argv[2]), sys.argv[3], sys.argv[4]
a_game, a_players, a_user, a_fps, a_level, a_width = map(int, sys.argv[5:11])
mem = open(f"/proc/{pid}/mem", "rb", buffering=0)
def read(addr, fmt):
    mem.seek(addr)
    return struct.unpack(fmt, mem.read(struct.calcsize(fmt)))[0]
start = time.monotonic()
samples, levels, to150 = [], {}, None
while time.monotonic() - start < seconds:
    t = time.monotonic() - start
    g = read(a_game, "i")
    speed = read(read(a_players, "Q") + read(a_user, "h") * 104 + 36, "f") * 36
    fps, level, width = read(a_fps, "i"), read(a_level, "h"), read(a_width, "i")
    samples.append((t, g, speed, fps, level))
    if to150 is None and speed >= 150:
        to150 = (g - 3000, t)
    if level not in levels and t > 1:
        time.sleep(0.6)  # a frame or two at the new level
        shot = f"{prefix}-level{level}-{width}.png"
        subprocess.run(["import", "-window", window, shot])
        levels[level] = shot
    time.sleep(0.02)
steady = [s for s in samples if s[0] > 5]
first, last = samples[0], samples[-1]
print(f"  time to 150 km/h: " + (f"{to150[0] / 1000:.2f} s of game time, {to150[1]:.2f} s on the machine's clock" if to150 else "not reached"))
print(f"  game clock {(last[1] - first[1]) / 1000:.2f} s over {last[0] - first[0]:.2f} s of the machine's clock")
print(f"  mean frame rate after 5 s: {sum(s[3] for s in steady) / max(len(steady), 1):.1f} fps")
print(f"  levels seen: " + ", ".join(f"{k} ({v})" for k, v in sorted(levels.items())))
EOF
  xdotool keyup --window "$window" Up
  [ -n "$busy_pid" ] && kill "$busy_pid"
  kill "$game"
  wait "$game" 2>/dev/null || true
}

# RUNS picks some: "name busy auto" entries separated by commas.
runs=("quiet-auto 0 1" "quiet-manual 0 0" "busy-auto 1 1" "busy-manual 1 0")
[ -n "${RUNS:-}" ] && IFS=, read -ra runs <<<"$RUNS"
for spec in "${runs[@]}"; do
  set -- $spec
  echo "$1 (core $core):"
  run "$@"
done
