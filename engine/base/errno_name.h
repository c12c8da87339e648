#pragma once
// The symbolic name of an errno value ("ENOENT"). glibc knows every name of its own; other C
// libraries (emscripten's musl) get a table of the POSIX names.

namespace Engine {

/// Null for a value without a name.
const char* ErrnoName(int err);

}  // namespace Engine
