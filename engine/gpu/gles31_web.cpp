// WebGL 2 has no OpenGL ES 3.1 entry points, nor buffer mapping. The GPU layer's 3.0 path never
// calls them; these definitions let the shared code link, and fail loudly if that ever changes.

#include <GLES3/gl31.h>
#include <GLES3/gl32.h>

#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void NotOnWebGl(const char* name) {
  throw std::logic_error(std::string(name) + " is not available on WebGL 2 (the OpenGL ES 3.0 path must not call it)");
}

}  // namespace

extern "C" {

void glDispatchCompute(GLuint, GLuint, GLuint) { NotOnWebGl("glDispatchCompute"); }
void glDrawElementsIndirect(GLenum, GLenum, const void*) { NotOnWebGl("glDrawElementsIndirect"); }
void glGetProgramInterfaceiv(GLuint, GLenum, GLenum, GLint*) { NotOnWebGl("glGetProgramInterfaceiv"); }
void glGetProgramResourceName(GLuint, GLenum, GLuint, GLsizei, GLsizei*, GLchar*) {
  NotOnWebGl("glGetProgramResourceName");
}
void glGetProgramResourceiv(GLuint, GLenum, GLuint, GLsizei, const GLenum*, GLsizei, GLsizei*, GLint*) {
  NotOnWebGl("glGetProgramResourceiv");
}
void* glMapBufferRange(GLenum, GLintptr, GLsizeiptr, GLbitfield) { NotOnWebGl("glMapBufferRange"); }
GLboolean glUnmapBuffer(GLenum) { NotOnWebGl("glUnmapBuffer"); }
void glMemoryBarrier(GLbitfield) { NotOnWebGl("glMemoryBarrier"); }
void glTexBuffer(GLenum, GLenum, GLuint) { NotOnWebGl("glTexBuffer"); }

}  // extern "C"
