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

/// Entry points only OpenGL ES 3.1 and up have. They are looked up when a context on the 3.1
/// path is made and never linked by name, so the engine links where they do not exist (WebGL 2
/// has none of them); on the 3.0 path they are null and nothing calls them.
struct Es31Functions {
  PFNGLDISPATCHCOMPUTEPROC dispatchCompute = nullptr;
  PFNGLMEMORYBARRIERPROC memoryBarrier = nullptr;
  PFNGLDRAWELEMENTSINDIRECTPROC drawElementsIndirect = nullptr;
  PFNGLGETPROGRAMINTERFACEIVPROC getProgramInterfaceiv = nullptr;
  PFNGLGETPROGRAMRESOURCEIVPROC getProgramResourceiv = nullptr;
  PFNGLGETPROGRAMRESOURCENAMEPROC getProgramResourceName = nullptr;
  PFNGLTEXBUFFERPROC texBuffer = nullptr;  // 3.2, or its extension; null without buffer textures
};
const Es31Functions& Es31();

/// Throws std::runtime_error naming `what` when the context has recorded an error.
void CheckError(const char* what);
std::string ErrorName(GLenum error);

/// Drops every cached device object (programs, the shared vertex array, global values); the
/// context calls it while it is still current, just before it goes away.
void ReleaseDeviceObjects();

}  // namespace Engine::GpuDetail
