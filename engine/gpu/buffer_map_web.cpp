// WebGL 2 cannot map buffers. The OpenGL ES 3.1 path's read-back maps them and the 3.0 path,
// the only one in the browser, never does; these definitions let the shared code link there,
// and fail loudly if that ever changes.

#include <GLES3/gl3.h>

#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void NotOnWebGl(const char* name) {
  throw std::logic_error(std::string(name) + " is not available on WebGL 2 (the OpenGL ES 3.0 path must not call it)");
}

}  // namespace

extern "C" {

void* glMapBufferRange(GLenum, GLintptr, GLsizeiptr, GLbitfield) { NotOnWebGl("glMapBufferRange"); }
GLboolean glUnmapBuffer(GLenum) { NotOnWebGl("glUnmapBuffer"); }

}  // extern "C"
