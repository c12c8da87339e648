#!/usr/bin/env bash
# Pictures of the same scripted moments of play, for comparing the game's look over time:
# the start screen, 15 s in with two wheels, a merge, a full board, Flow 15 and ten minutes of
# the bot. Headless, on the fixed clock with a fixed seed, so the same build gives the same
# pictures.
#   scripts/visuals.sh PREFIX [BUILD_DIR] [OUT_DIR] [ASSETS_DIR]
# writes OUT_DIR/PREFIX-<moment>.png (default build/dev, docs/visuals, assets).
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=${1:?usage: visuals.sh PREFIX [BUILD_DIR] [OUT_DIR]}
build=${2:-build/dev}
out=${3:-docs/visuals}
assets=$(realpath "${4:-assets}")
exe="$build/app/millrace"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A copy of the assets that starts rich, for the moments a player reaches only after long play.
cp -r "$assets" "$work/rich"
python3 - "$work/rich/Resources/ConfigParams.json" <<'PY'
import json, sys
path = sys.argv[1]
doc = json.load(open(path))
doc["money"] = 2000000000
json.dump(doc, open(path, "w"), indent=2)
PY

run() {  # name script [options...]
  local name=$1 script=$2
  shift 2
  mkdir -p "$work/$name"
  printf '%s\n' "$script" > "$work/$name/run.script"
  (cd "$work/$name" && "$OLDPWD/$exe" --headless --quiet --seed 1 --data-dir "$work/$name/data" \
      --assets "$assets" --script run.script "$@")
}

run early "wait 1s
screenshot start.png
press StartButton
wait 20f
press UpgradeButton-wheel
wait 10f
press UpgradeButton-wheel
wait 15s
screenshot two-wheels.png
drag @Pillar1 @Pillar4 0.5
wait 6f
screenshot merge.png
wait 1s"

flow="wait 1s
press StartButton
wait 20f"
for _ in $(seq 15); do flow+=$'\npress UpgradeButton-flow\nwait 3f'; done
run flow "$flow
press UpgradeButton-wheel
wait 3f
press UpgradeButton-wheel
wait 8s
screenshot flow15.png
wait 1f" --assets "$work/rich"

full="wait 1s
press StartButton
wait 20f"
for _ in $(seq 9); do full+=$'\npress UpgradeButton-wheel\nwait 3f'; done
run full "$full
wait 6s
screenshot board-full.png
wait 1f" --assets "$work/rich"

run autoplay "wait 600s
screenshot autoplay-10min.png
wait 1f" --autoplay

for f in early/start early/two-wheels early/merge flow/flow15 full/board-full autoplay/autoplay-10min; do
  # Halved and quantised (when ImageMagick is there), so that the pictures stay small.
  if command -v convert >/dev/null; then
    convert "$work/$f.png" -resize 50% -colors 128 "PNG8:$out/$prefix-$(basename "$f").png"
  else
    cp "$work/$f.png" "$out/$prefix-$(basename "$f").png"
  fi
done
echo "visuals: wrote $out/$prefix-*.png" >&2
