/*
 * Renders a small fixed workload into its own offscreen target: one clear and one blended,
 * textured quad over the whole area. The constructor builds every GL object once, so Draw only
 * sets state, binds and draws. Both put the previous bindings back through SavedBindings.
 * Construction, drawing and destruction all need the same GL context to be current.
 */
#include "bench/frame/floor_frame.h"

#include <GLES3/gl3.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Maps clip space to texture space: -1 becomes 0, 0 becomes 0.5 and 1 becomes 1.
constexpr const char* VERTEX = R"(#version 300 es
in vec2 in_Position;
out vec2 v_Uv;
void main() {
  v_Uv = in_Position * 0.5 + 0.5;
  gl_Position = vec4(in_Position, 0.0, 1.0);
})";

// The texture's alpha is written out unchanged, because the blend in Draw takes its weight from
// it.
constexpr const char* FRAGMENT = R"(#version 300 es
precision mediump float;
uniform sampler2D u_Texture;
in vec2 v_Uv;
out vec4 o_Color;
void main() { o_Color = texture(u_Texture, v_Uv); })";

// Returns a shader the caller must delete. On failure the shader is deleted here and the start of
// the driver's log goes into the exception.
GLuint Compile(GLenum stage, const char* source) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[512] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    throw std::runtime_error(std::string("floor frame: shader does not compile: ") + log);
  }
  return shader;
}

// The bindings the engine expects to find as it left them.
struct SavedBindings {
  GLint framebuffer = 0, vertexArray = 0, program = 0, arrayBuffer = 0, activeTexture = 0, texture = 0;
  GLint viewport[4] = {};
  SavedBindings() {
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    // The 2D texture binding belongs to the active unit, so unit 0 is selected before its binding
    // is read. Code within the saved scope relies on unit 0 staying active.
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_VIEWPORT, viewport);
  }
  ~SavedBindings() {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    glBindVertexArray(static_cast<GLuint>(vertexArray));
    glUseProgram(static_cast<GLuint>(program));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
    // Must come before the active unit is restored, or the texture would be bound to the wrong
    // unit.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glActiveTexture(static_cast<GLenum>(activeTexture));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  }
  SavedBindings(const SavedBindings&) = delete;
  SavedBindings& operator=(const SavedBindings&) = delete;
};

}  // namespace

FloorFrame::FloorFrame(int width, int height) : m_width(width), m_height(height) {
  // The destructor of this local also runs when a check below throws, so the bindings return on
  // failure too.
  SavedBindings saved;
  glGenTextures(1, &m_colour);
  glBindTexture(GL_TEXTURE_2D, m_colour);
  glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
  glGenRenderbuffers(1, &m_depth);
  glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glGenFramebuffers(1, &m_framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_colour, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    throw std::runtime_error("floor frame: the target is incomplete");

  // A half-transparent picture that changes across the screen, so the blend reads real texels.
  std::vector<uint8_t> texels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* t = &texels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
      // The casts keep the low 8 bits, so the pattern repeats every 256 pixels. At x = 300, y = 5
      // the texel is 44, 5, 41.
      t[0] = static_cast<uint8_t>(x);
      t[1] = static_cast<uint8_t>(y);
      t[2] = static_cast<uint8_t>(x ^ y);
      t[3] = 128;
    }
  glGenTextures(1, &m_texture);
  glBindTexture(GL_TEXTURE_2D, m_texture);
  glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  // Linear filtering without mipmaps, matching the single level allocated above.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

  const GLuint vs = Compile(GL_VERTEX_SHADER, VERTEX);
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, FRAGMENT);
  m_program = glCreateProgram();
  glAttachShader(m_program, vs);
  glAttachShader(m_program, fs);
  // Takes effect at the link that follows and matches attribute 0 set up below.
  glBindAttribLocation(m_program, 0, "in_Position");
  glLinkProgram(m_program);
  // The program still has them attached, so GL only marks them and frees them with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = 0;
  glGetProgramiv(m_program, GL_LINK_STATUS, &linked);
  if (!linked) throw std::runtime_error("floor frame: the program does not link");
  glUseProgram(m_program);
  glUniform1i(glGetUniformLocation(m_program, "u_Texture"), 0);

  // In strip order these four corners form two triangles that cover the whole target.
  const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glGenVertexArrays(1, &m_vertexArray);
  glBindVertexArray(m_vertexArray);
  glGenBuffers(1, &m_vertices);
  glBindBuffer(GL_ARRAY_BUFFER, m_vertices);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  // The vertex array records the buffer bound now, so Draw needs to bind only the vertex array.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  // GL keeps an error until it is read, so one test covers the setup calls above.
  if (glGetError() != GL_NO_ERROR) throw std::runtime_error("floor frame: the device refused the setup");
}

FloorFrame::~FloorFrame() {
  glDeleteBuffers(1, &m_vertices);
  glDeleteVertexArrays(1, &m_vertexArray);
  glDeleteProgram(m_program);
  glDeleteTextures(1, &m_texture);
  glDeleteFramebuffers(1, &m_framebuffer);
  glDeleteRenderbuffers(1, &m_depth);
  glDeleteTextures(1, &m_colour);
}

void FloorFrame::Draw() {
  SavedBindings saved;
  glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
  glViewport(0, 0, m_width, m_height);
  // A clear obeys the scissor and the write masks, so these are reset first to reach every pixel.
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // With alpha 128 the result is about 50.2% picture and 49.8% clear colour.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(m_program);
  glBindVertexArray(m_vertexArray);
  glBindTexture(GL_TEXTURE_2D, m_texture);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  // Blocks until the GPU has finished, so the frame's work is complete when Draw returns.
  glFinish();
}
