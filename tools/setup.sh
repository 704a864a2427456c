#!/usr/bin/env bash
# Shared by run.sh and test.sh: install the missing Debian packages, configure, build, and
# generate the game data beside the executable.
#   tools/setup.sh [--tests] BUILD_DIR [cmake options]
# Without --tests only what the game needs to build and run is installed and built; with it the
# test and benchmark programs and what they drive too. TORVANE_JOBS sets the build's job count.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tests=OFF
if [ "${1:-}" = "--tests" ]; then
  tests=ON
  shift
fi
build=${1:-$top/build}
shift || true

# The game: compiler and build tools, the SDL backend's libraries, the fonts of the window's text
# and of the data generator, the generator's codecs, and ImageMagick's convert for the desktop
# icon that `cmake --install` puts in place.
packages=(build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev libfontconfig-dev fonts-dejavu-core fonts-liberation2 libfreetype-dev
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev libv4l-dev libx11-dev imagemagick)
# The tests: GoogleTest and Google Benchmark; Xvfb, xdotool, xwininfo, xclip and ImageMagick's
# import/compare for the end-to-end tests; sox and ffmpeg to measure the sound; clang with its
# sanitizer and fuzzer runtimes for CI's fuzzing build; git to work on the sources; gdb, with which
# bench/busy_core.sh finds what it reads in the running game.
test_packages=(googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils xclip sox ffmpeg clang libclang-rt-14-dev git gdb)
[ "$tests" = ON ] && packages+=("${test_packages[@]}")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi

jobs=${TORVANE_JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake -S "$top" -B "$build" -DTORVANE_TESTS="$tests" "$@" >/dev/null
cmake --build "$build" -j "$jobs"
