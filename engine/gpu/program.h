#pragma once
// Private to engine/gpu: a linked GL program and what it reads, found by introspection, so
// that values can be set by name whether they are plain uniforms, members of a uniform or
// storage block, or whole buffers.

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/gpu/gl.h"
#include "engine/gpu/shader_source.h"

namespace Engine {
class ShaderProperties;
struct ShaderValue;
}  // namespace Engine

namespace Engine::GpuDetail {

struct AttributeInfo {
  std::string name;
  GLint location = -1;
  GLenum type = 0;
};

class Program {
 public:
  /// Compiles and links; throws ShaderError with the compiler's log, locations named by file.
  static std::unique_ptr<Program> Build(const std::vector<std::pair<GLenum, std::string>>& stages,
                                        const ShaderFile& file, std::string label);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  GLuint id() const { return m_id; }
  const std::string& label() const { return m_label; }
  const std::vector<AttributeInfo>& attributes() const { return m_attributes; }
  std::array<int, 3> localSize() const { return m_localSize; }

  /// Sets every uniform, block member, block and texture from the first of `sources` that
  /// names it; what no source names keeps its last value. The program must be current
  /// (glUseProgram). Throws ShaderError when a value does not fit its variable or a storage
  /// block has no buffer.
  void Apply(std::span<const ShaderProperties* const> sources);

 private:
  struct Uniform {
    std::string name;
    GLenum type = 0;
    int arraySize = 1;
    GLint location = -1;
    int block = -1;
    int offset = 0;
    int arrayStride = 0;
    int matrixStride = 0;
    bool rowMajor = false;
    int textureUnit = -1;
  };
  struct Block {
    std::string name;
    bool storage = false;
    GLuint binding = 0;
    int dataSize = 0;
    std::vector<std::string> members;
    std::vector<unsigned char> shadow;
    GLuint ownBuffer = 0;
    bool shadowWritten = false;
  };

  Program() = default;
  void Reflect();
  void ReflectUniforms();
  void ReflectStorageBlocks();
  void ReflectAttributes();
  void SetUniform(const Uniform& u, const ShaderValue& v);

  GLuint m_id = 0;
  uint64_t m_generation = 0;
  std::string m_label;
  std::vector<Uniform> m_uniforms;
  std::vector<Block> m_blocks;
  std::vector<AttributeInfo> m_attributes;
  std::array<int, 3> m_localSize{0, 0, 0};
  std::vector<float> m_scratchF;
  std::vector<int32_t> m_scratchI;
};

}  // namespace Engine::GpuDetail
