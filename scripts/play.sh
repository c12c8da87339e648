#!/usr/bin/env bash
# Sets up the machine, builds the game alone in the release preset (no tests, no benchmarks:
# .ci/run builds those) and starts it. Without a display it plays one minute headless with the
# bot and writes a screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target millrace
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  shot="$PWD/build/release/play-screenshot.png"
  echo "play: no display found; playing one minute headless with --autoplay" >&2
  build/release/app/millrace --headless --frames 3600 --autoplay --screenshot "$shot" "$@"
  echo "play: the last frame is in $shot" >&2
  exit 0
fi
exec build/release/app/millrace "$@"
