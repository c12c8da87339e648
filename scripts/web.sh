#!/usr/bin/env bash
# Sets up a fresh Debian machine for the browser build (packages, emscripten, and SDL2, Bullet,
# zlib and Recast built for WebAssembly from Debian's sources), builds the `web` preset, and
# serves the game on http://127.0.0.1:8000 with gzip-compressed files.
# MILLRACE_WEB_NO_SERVE=1 builds without serving.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
bash scripts/setup.sh
bash scripts/web-deps.sh
export NODE_PATH=/usr/share/nodejs
cmake --preset web >/dev/null
cmake --build --preset web -j "${MILLRACE_WEB_JOBS:-4}"

OUT="$ROOT/build/web/app"
for f in millrace.html millrace.js millrace.wasm millrace.data millrace-cjk.js millrace-cjk.data; do
  if [ ! -f "$OUT/$f.gz" ] || [ "$OUT/$f" -nt "$OUT/$f.gz" ]; then gzip -9 -k -f "$OUT/$f"; fi
done
[ "${MILLRACE_WEB_NO_SERVE:-0}" = 1 ] && exit 0
exec python3 scripts/web_serve.py "$OUT" --port "${MILLRACE_WEB_PORT:-8000}"
