#!/usr/bin/env bash
# Builds the release game and plays it: in a window where a display exists,
# otherwise headless, with the autoplay bot playing for two minutes of game
# time. Extra arguments go to the game.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target cranetruck
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/release/cranetruck "$@"
else
  echo "No display found: running headless, the autoplay bot playing."
  exec ./build/release/cranetruck --headless --autoplay --frames 7200 "$@"
fi
