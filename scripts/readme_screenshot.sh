#!/usr/bin/env bash
# Remakes docs/screenshot.png, the picture at the top of the README: the release build plays a
# headless minute with the bot on the fixed clock and a fixed seed, and its last frame is kept.
#   scripts/readme_screenshot.sh [FILE]     (default docs/screenshot.png; FRAMES overrides 3600)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/screenshot.png}
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target millrace
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
mkdir -p "$(dirname "$out")"
build/release/app/millrace --headless --quiet --frames "${FRAMES:-3600}" --autoplay --seed 1 \
  --data-dir "$data" --screenshot "$out"
echo "readme_screenshot: wrote $out" >&2
