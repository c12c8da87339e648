#!/usr/bin/env bash
# Sets up the machine, builds the release preset and starts the game. Without a display it
# plays one minute headless instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play: no display found; running one minute of the game headless" >&2
  exec build/release/app/millrace --headless --frames 3600 "$@"
fi
exec build/release/app/millrace "$@"
