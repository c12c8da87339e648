#!/usr/bin/env bash
# Builds the C libraries the web build links (SDL2, Bullet, zlib, Recast/Detour) for WebAssembly
# from Debian's own source packages, with Debian's emscripten, into build/web-deps/prefix.
# Nothing is downloaded at build time but the Debian source packages; emscripten's ports are not
# used. A finished prefix is reused: delete build/web-deps to build the libraries again.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
DEPS="${MILLRACE_WEB_DEPS:-$ROOT/build/web-deps}"
PREFIX="$DEPS/prefix"
SRC="$DEPS/src"
STAMP="$PREFIX/.complete"
SOURCES=(libsdl2 bullet zlib recastnavigation)

# Header-only libraries are Debian's own headers, seen through the prefix so that the web build
# never puts /usr/include on its include path.
link_headers() {
  mkdir -p "$PREFIX/include"
  ln -sfn /usr/include/nlohmann "$PREFIX/include/nlohmann"
  ln -sfn /usr/include/stb "$PREFIX/include/stb"
}

if [ -f "$STAMP" ]; then
  link_headers
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# deb-src entries for the archive and suites the machine already installs from, so the sources
# match the binary packages of the native build.
add_source_lines() {
  local list=/etc/apt/sources.list.d/millrace-deb-src.sources
  [ -f "$list" ] && return 0
  local tmp
  tmp="$(mktemp)"
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    grep -q 'debian.org' "$f" || continue
    sed -n '/^Types:/s/.*/Types: deb-src/p; /^\(URIs\|Suites\|Components\|Signed-By\):/p; /^$/p' "$f" >>"$tmp"
    echo >>"$tmp"
  done
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb [^#]*debian\.org' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$tmp.list" || true
    if [ -s "$tmp.list" ]; then
      $SUDO install -m 644 "$tmp.list" /etc/apt/sources.list.d/millrace-deb-src.list
    fi
    rm -f "$tmp.list"
  fi
  if [ -s "$tmp" ]; then
    $SUDO install -m 644 "$tmp" "$list"
  fi
  rm -f "$tmp"
  $SUDO apt-get update -qq
}

fetch_sources() {
  mkdir -p "$SRC"
  local pkg
  for pkg in "${SOURCES[@]}"; do
    if ! compgen -G "$SRC/$pkg-*/" >/dev/null; then
      (cd "$SRC" && apt-get source -qq "$pkg" >/dev/null)
    fi
  done
}

src_dir() { find "$SRC" -mindepth 1 -maxdepth 1 -type d -name "$1*" | sort | head -n 1; }

cmake_dep() {
  local name="$1" dir="$2"
  shift 2
  echo "web-deps: building $name"
  # emcmake's default emulator flag (--experimental-wasm-threads) is refused by node 20.
  emcmake cmake -S "$dir" -B "$DEPS/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_SHARED_LIBS=OFF \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node);--no-experimental-fetch" "$@" \
    >"$DEPS/build-$name.log" 2>&1
  cmake --build "$DEPS/build/$name" -j "${WEB_DEPS_JOBS:-4}" >>"$DEPS/build-$name.log" 2>&1
  cmake --install "$DEPS/build/$name" >>"$DEPS/build-$name.log" 2>&1
}

export NODE_PATH=/usr/share/nodejs
add_source_lines
fetch_sources
mkdir -p "$PREFIX" "$DEPS/build"

# zlib's CMake file wants Windows resources that Debian's source leaves out: its own configure
# script builds the static library, in a copy because it builds in place.
echo "web-deps: building zlib"
rm -rf "$DEPS/build/zlib" && cp -r "$(src_dir zlib)" "$DEPS/build/zlib"
(cd "$DEPS/build/zlib" && emconfigure ./configure --static --prefix="$PREFIX" &&
  emmake make -j "${WEB_DEPS_JOBS:-4}" libz.a && emmake make install) \
  >"$DEPS/build-zlib.log" 2>&1
# SDL2: video through emscripten's canvas, audio through Web Audio, no threads.
cmake_dep sdl2 "$(src_dir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF -DSDL2_DISABLE_SDL2MAIN=ON
# Bullet: only the libraries, single precision like Debian's build.
cmake_dep bullet "$(src_dir bullet)" -DBUILD_CPU_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF \
  -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
  -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF \
  -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=OFF
cmake_dep recast "$(src_dir recastnavigation)" -DRECASTNAVIGATION_DEMO=OFF \
  -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF

link_headers
touch "$STAMP"
echo "web-deps: libraries in $PREFIX"
