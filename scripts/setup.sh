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
  librecast-dev         # navigation mesh building (Recast) and queries (Detour)
  libavformat-dev libavcodec-dev libswscale-dev  # video decoding for the video player
  emscripten dpkg-dev    # the browser build (scripts/web.sh); dpkg-dev unpacks Debian's source packages
  # the window test: a virtual X display, X input, a window manager, a second window, X screenshots
  xvfb xdotool openbox x11-utils imagemagick
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
