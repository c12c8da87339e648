#pragma once
// The least a frame of the game can cost on this device: clear a colour and depth target of
// the frame's size, draw one full-screen quad that samples a texture of the same size and
// blends over the clear, and wait for the device. Plain OpenGL ES with no engine in between,
// so the game's frame can be given as a multiple of it, measured in the same run.

#include <cstdint>

class FloorFrame {
 public:
  /// Needs a current context; throws std::runtime_error when the device refuses a piece.
  FloorFrame(int width, int height);
  ~FloorFrame();
  FloorFrame(const FloorFrame&) = delete;
  FloorFrame& operator=(const FloorFrame&) = delete;

  /// One frame, finished on the device.
  void Draw();

 private:
  int m_width, m_height;
  uint32_t m_framebuffer = 0, m_colour = 0, m_depth = 0, m_texture = 0;
  uint32_t m_program = 0, m_vertexArray = 0, m_vertices = 0;
};
