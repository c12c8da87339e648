#!/usr/bin/env bash
# Installs the Debian packages Millrace builds and runs with. Safe to run again:
# when everything is present it prints nothing and touches nothing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  clang-14 libclang-rt-14-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsdl2-dev libbullet-dev nlohmann-json3-dev zlib1g-dev libstb-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  libcurl4-openssl-dev  # HTTP requests (engine/net)
  openssl               # makes the certificates of the local HTTPS test server
  python3               # runs the local HTTPS test server
  fonts-dejavu-core
  libicu-dev            # culture-aware order of rival names (root collation)
  libfontconfig-dev     # finding a fallback font for scripts DejaVu lacks
  fonts-wqy-microhei    # Chinese, Japanese and Korean rival names
  fonts-comfortaa       # the rounded display face of the title and the numbers
  librecast-dev         # navigation mesh building (Recast) and queries (Detour)
  libavformat-dev libavcodec-dev libswscale-dev  # video decoding for the video player
  emscripten dpkg-dev    # the browser build (scripts/web.sh); dpkg-dev unpacks Debian's source packages
  # the window test: a virtual X display, X input, a window manager, a second window, X screenshots
  xvfb xdotool openbox x11-utils imagemagick
  # the browser tests: headless Chromium driven from node (tests/web)
  chromium nodejs
)

# puppeteer-core, the browser tests' driver, from the npm registry into tests/web/node_modules (it
# brings no browser of its own: the tests use Debian's Chromium). Again only when the lock changed.
install_web_test_driver() {
  local dir=tests/web
  cmp -s "$dir/package-lock.json" "$dir/node_modules/.millrace-lock" 2>/dev/null && return 0
  if ! command -v npm >/dev/null; then
    echo "setup: installing npm"
    $SUDO apt-get install -y -qq --no-install-recommends npm >/dev/null
  fi
  echo "setup: installing the browser tests' driver (npm ci in $dir)"
  (cd "$dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  cp "$dir/package-lock.json" "$dir/node_modules/.millrace-lock"
}

cd "$(dirname "$0")/.."
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
install_web_test_driver
