# The browser build (emscripten): the C libraries come from build/web-deps, built for WebAssembly
# from Debian's sources by scripts/web-deps.sh; header-only libraries are Debian's headers, linked
# into that prefix; OpenGL ES is the browser's WebGL 2. emscripten's ports are never used: they
# would download at build time.

set(MILLRACE_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
    "The WebAssembly libraries built by scripts/web-deps.sh")
if(NOT EXISTS "${MILLRACE_WEB_DEPS}/.complete")
  message(FATAL_ERROR "The web build needs its libraries in ${MILLRACE_WEB_DEPS}: run `bash scripts/web-deps.sh`")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${MILLRACE_WEB_DEPS}")
set(ENV{PKG_CONFIG_LIBDIR} "${MILLRACE_WEB_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

find_package(ZLIB REQUIRED)
# Not emscripten's own SDL2 package, which is its port (a download).
set(SDL2_DIR "${MILLRACE_WEB_DEPS}/lib/cmake/SDL2" CACHE PATH "SDL2 built for WebAssembly" FORCE)
find_package(SDL2 REQUIRED CONFIG)
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 INTERFACE IMPORTED GLOBAL)
  target_link_libraries(SDL2::SDL2 INTERFACE SDL2::SDL2-static)
endif()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${MILLRACE_WEB_DEPS}/include")

# Exceptions are part of the engine's error handling; wasm SIMD serves the stream's native twin.
add_compile_options(-fexceptions -msimd128)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
