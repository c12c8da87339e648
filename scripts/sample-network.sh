#!/usr/bin/env bash
# Runs the network sample against the local HTTPS test server: starts the server on 127.0.0.1
# with fresh certificates, points the sample at it, and stops the server afterwards (it also
# stops by itself after ten minutes). Extra arguments go to millrace, for example
#   bash scripts/sample-network.sh --headless --script s.script --dump d.json
# MILLRACE_SAMPLE_ENDPOINT, when set, is used instead of the local server's /json.
set -euo pipefail
cd "$(dirname "$0")/.."
exe="${MILLRACE_EXE:-build/dev/app/millrace}"
if [ ! -x "$exe" ]; then
  echo "sample-network: $exe is not built; run: cmake --preset dev && cmake --build --preset dev" >&2
  exit 1
fi
dir="$(mktemp -d)"
python3 tools/net/local_https_server.py start "$dir" --lifetime 600 >/dev/null
trap 'python3 tools/net/local_https_server.py stop "$dir"; rm -rf "$dir"' EXIT
port="$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["trusted"])' "$dir/ports.json")"
export MILLRACE_SAMPLE_ENDPOINT="${MILLRACE_SAMPLE_ENDPOINT:-https://127.0.0.1:$port/json}"
export MILLRACE_SAMPLE_CA_BUNDLE="$dir/ca.pem"
"$exe" --sample network "$@"
