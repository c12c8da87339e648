#!/usr/bin/env bash
# Sets up the machine, builds the dev preset and runs every test, then a short fuzz run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset dev >/dev/null
cmake --build --preset dev
ctest --preset dev
if [ -f scripts/fuzz.sh ]; then bash scripts/fuzz.sh short; fi
