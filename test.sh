#!/usr/bin/env bash
# Installs what is missing, builds, generates the data and runs every test (unit, headless
# integration and the end-to-end tests under Xvfb). Extra arguments go to ctest.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
build=${TORVANE_BUILD_DIR:-$top/build}
"$top/tools/setup.sh" --tests "$build" ${TORVANE_CMAKE_OPTIONS:-}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
ctest --test-dir "$build" --output-on-failure -j "${TORVANE_JOBS:-$(nproc 2>/dev/null || echo 2)}" "$@"
