#!/usr/bin/env bash
# Installs what is missing, builds, generates the data and starts the game.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/tools/setup.sh" "$top/build"
exec "$top/build/torvane"
