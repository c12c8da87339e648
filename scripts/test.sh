#!/usr/bin/env bash
# Sets up the machine, builds the dev preset and runs every test; then builds the browser build
# (the web preset, its libraries cached under build/web-deps) and runs its tests in headless
# Chromium (CTest label web); then a short fuzz run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset dev >/dev/null
cmake --build --preset dev
ctest --preset dev
MILLRACE_WEB_NO_SERVE=1 bash scripts/web.sh
ctest --preset web
if [ -f scripts/fuzz.sh ]; then bash scripts/fuzz.sh short; fi
