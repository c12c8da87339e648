#pragma once
// Private to engine/gpu: the OpenGL ES headers and the bookkeeping shared by its sources.
// Nothing outside this folder includes it.

#include <GLES3/gl32.h>
#include <GLES2/gl2ext.h>

#include <cstdint>
#include <string>

namespace Engine::GpuDetail {

/// Generation of the current context, 0 when there is none. A GL name is only meaningful in
/// the generation that made it, so resources remember theirs and skip deleting stale names.
uint64_t Generation();
inline bool IsLive(uint64_t generation) { return generation != 0 && generation == Generation(); }
/// True when the current context runs the OpenGL ES 3.0 path (see context.h).
bool OnEs30Path();

/// Throws std::runtime_error naming `what` when the context has recorded an error.
void CheckError(const char* what);
std::string ErrorName(GLenum error);

/// Drops every cached device object (programs, the shared vertex array, global values); the
/// context calls it while it is still current, just before it goes away.
void ReleaseDeviceObjects();

}  // namespace Engine::GpuDetail
