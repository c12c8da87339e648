/*
 * Compiles and links shader stages, asks GL which uniforms, blocks and attributes the result has,
 * and feeds them from property sets by name. Build runs the reflection once and fills m_blocks,
 * m_uniforms and m_attributes. Apply then looks up each name: plain uniforms go straight to GL,
 * while block members are written to a CPU copy of the block, its shadow, which is uploaded unless
 * the caller has set a buffer for that block. Apply does not select the program, so it must
 * already be current.
 */
#include "engine/gpu/program.h"

#include <algorithm>
#include <cstring>

#include "engine/gpu/buffer.h"
#include "engine/gpu/shader_error.h"
#include "engine/gpu/shader_properties.h"
#include "engine/gpu/texture.h"

namespace Engine::GpuDetail {

namespace {

// Describes how many 32-bit components a GLSL type has and how they are grouped. Scalars and
// vectors have one column, so a vec3 is 1 by 3 and a mat3 is 3 by 3 with 9 components.
struct TypeShape {
  bool isFloat = true;   // else integer (int, uint, bool)
  bool isUnsigned = false;
  int columns = 1;       // matrices: number of columns
  int rows = 1;          // components per column
  bool sampler = false;
  bool known = true;
  int Components() const { return columns * rows; }
};

// The braces give isFloat, isUnsigned, columns and rows in that order. Types not listed come back
// with known false, and SetUniform passes over them without an error.
TypeShape Shape(GLenum type) {
  switch (type) {
    case GL_FLOAT: return {true, false, 1, 1};
    case GL_FLOAT_VEC2: return {true, false, 1, 2};
    case GL_FLOAT_VEC3: return {true, false, 1, 3};
    case GL_FLOAT_VEC4: return {true, false, 1, 4};
    case GL_FLOAT_MAT3: return {true, false, 3, 3};
    case GL_FLOAT_MAT4: return {true, false, 4, 4};
    case GL_INT:
    case GL_BOOL: return {false, false, 1, 1};
    case GL_INT_VEC2:
    case GL_BOOL_VEC2: return {false, false, 1, 2};
    case GL_INT_VEC3:
    case GL_BOOL_VEC3: return {false, false, 1, 3};
    case GL_INT_VEC4:
    case GL_BOOL_VEC4: return {false, false, 1, 4};
    case GL_UNSIGNED_INT: return {false, true, 1, 1};
    case GL_UNSIGNED_INT_VEC2: return {false, true, 1, 2};
    case GL_UNSIGNED_INT_VEC3: return {false, true, 1, 3};
    case GL_UNSIGNED_INT_VEC4: return {false, true, 1, 4};
    case GL_SAMPLER_2D:
    case GL_INT_SAMPLER_2D:
    case GL_UNSIGNED_INT_SAMPLER_2D:
    case GL_SAMPLER_BUFFER:
    case GL_INT_SAMPLER_BUFFER:
    case GL_UNSIGNED_INT_SAMPLER_BUFFER: {
      TypeShape s;
      s.sampler = true;
      return s;
    }
    default: {
      TypeShape s;
      s.known = false;
      return s;
    }
  }
}

const char* KindName(ShaderValue::Kind k) {
  switch (k) {
    case ShaderValue::Kind::Float: return "float";
    case ShaderValue::Kind::Int: return "int";
    case ShaderValue::Kind::Vector: return "vector";
    case ShaderValue::Kind::Matrix: return "matrix";
    case ShaderValue::Kind::FloatArray: return "float array";
    case ShaderValue::Kind::IntArray: return "int array";
    case ShaderValue::Kind::VectorArray: return "vector array";
    case ShaderValue::Kind::MatrixArray: return "matrix array";
    case ShaderValue::Kind::Buffer: return "buffer";
    case ShaderValue::Kind::Texture: return "texture";
  }
  return "value";
}

// GL reports an array under its first element, so "weights[0]" becomes "weights". Only a trailing
// "[0]" goes; "items[0].pos" stays whole.
std::string StripArray(std::string name) {
  if (name.size() > 3 && name.compare(name.size() - 3, 3, "[0]") == 0) name.resize(name.size() - 3);
  return name;
}

// Gives the outermost member of a block that a variable belongs to. With block "Lights",
// "Lights.items[0].pos" loses its prefix and is cut at the bracket, leaving "items".
std::string TopLevel(const std::string& name, const std::string& blockName) {
  std::string n = name;
  if (n.rfind(blockName + ".", 0) == 0) n = n.substr(blockName.size() + 1);
  size_t cut = n.find_first_of("[.");
  return cut == std::string::npos ? n : n.substr(0, cut);
}

// The length GL reports counts the terminating null while the written count does not, so the final
// resize drops it.
std::string ResourceName(GLuint program, GLenum iface, GLuint index, GLint length) {
  std::string name(static_cast<size_t>(std::max(length, 1)), '\0');
  GLsizei written = 0;
  Es31().getProgramResourceName(program, iface, index, static_cast<GLsizei>(name.size()), &written, name.data());
  name.resize(static_cast<size_t>(written));
  return name;
}

// The first source that has the name wins, so the order of sources is their priority. Null entries
// are allowed and skipped.
const ShaderValue* Lookup(std::span<const ShaderProperties* const> sources, std::string_view name) {
  for (const ShaderProperties* s : sources) {
    if (s == nullptr) continue;
    if (const ShaderValue* v = s->Find(name)) return v;
  }
  return nullptr;
}

// Lays the value out as `elements` tightly packed elements of the variable's shape, into
// floats or ints. Returns the number of elements filled, or -1 when the value does not fit.
int Pack(const ShaderValue& v, const TypeShape& shape, int elements, std::vector<float>& f, std::vector<int32_t>& i) {
  const int c = shape.Components();
  const int e = v.ElementSize();
  const int n = v.ElementCount();
  // A value holds its numbers in ints or in floats; these two read whichever is in use and
  // convert. Going from float to int cuts the fraction, so 2.7 becomes 2.
  auto component = [&](size_t k) -> float {
    return v.ints.empty() ? v.floats[k] : static_cast<float>(v.ints[k]);
  };
  auto icomponent = [&](size_t k) -> int32_t {
    return v.ints.empty() ? static_cast<int32_t>(v.floats[k]) : v.ints[k];
  };
  int filled = 0;
  std::vector<float> tmpF;
  std::vector<int32_t> tmpI;
  auto put = [&](size_t dst, size_t src) {
    if (shape.isFloat) f[dst] = component(src);
    else i[dst] = icomponent(src);
  };
  // Only the array matching the shape's kind gets a size, and the other is emptied. The zero fill
  // supplies the components that the value does not cover.
  f.assign(shape.isFloat ? static_cast<size_t>(elements * c) : 0, 0.0f);
  i.assign(shape.isFloat ? 0 : static_cast<size_t>(elements * c), 0);
  // Either the element sizes agree, or four-component elements are trimmed to a shorter vector or
  // scalar. For a vec3 array, element 1 is read from positions 4 to 6 and written to 3 to 5.
  // Elements beyond the uniform's array are dropped.
  if (e == c || (e == 4 && shape.columns == 1 && c < 4)) {
    filled = std::min(elements, n);
    for (int el = 0; el < filled; ++el)
      for (int k = 0; k < c; ++k) put(static_cast<size_t>(el * c + k), static_cast<size_t>(el * e + k));
  } else if (e == 16 && shape.columns == 3 && shape.rows == 3) {
    // A 4x4 value for a mat3 loses the last entry of each column and the last column. Column 1,
    // row 2 is read from position 6 and written to position 5.
    filled = std::min(elements, n);
    for (int el = 0; el < filled; ++el)
      for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
          put(static_cast<size_t>(el * 9 + col * 3 + row), static_cast<size_t>(el * 16 + col * 4 + row));
  } else if (e == 1 && c > 1 && shape.columns == 1) {
    // A flat run of scalars fills vectors in order. Seven floats for a vec3 array of 4 give filled
    // = (7 + 2) / 3 = 3, with the last two components of the third vector left at zero.
    int comps = std::min(elements * c, n);
    for (int k = 0; k < comps; ++k) put(static_cast<size_t>(k), static_cast<size_t>(k));
    filled = (comps + c - 1) / c;
  } else {
    // No conversion exists, for instance from a matrix to a vec4 or from a vector to a matrix.
    // SetUniform turns this into an error naming the uniform.
    return -1;
  }
  return filled;
}

}  // namespace

std::unique_ptr<Program> Program::Build(const std::vector<std::pair<GLenum, std::string>>& stages,
                                        const ShaderFile& file, std::string label) {
  std::unique_ptr<Program> p(new Program());
  p->m_label = std::move(label);
  // Set before anything can throw: the destructor deletes the GL program only while this
  // generation is live, and it also runs when a failed build unwinds.
  p->m_generation = Generation();
  p->m_id = glCreateProgram();
  std::vector<GLuint> shaders;
  // Deleting a shader that is attached only marks it, and GL frees it once the program goes. That
  // is why this can run right after linking, whether or not the link worked.
  auto cleanup = [&] {
    for (GLuint s : shaders) glDeleteShader(s);
  };
  for (const auto& [type, source] : stages) {
    GLuint s = glCreateShader(type);
    shaders.push_back(s);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      GLint len = 0;
      glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
      // At least one character, so that an empty log still gives GL a buffer to write to.
      std::string log(static_cast<size_t>(std::max(len, 1)), '\0');
      glGetShaderInfoLog(s, len, nullptr, log.data());
      cleanup();
      const char* stage = type == GL_VERTEX_SHADER ? "vertex" : type == GL_FRAGMENT_SHADER ? "fragment" : "compute";
      throw ShaderError(p->m_label + ": the " + stage + " stage does not compile:\n" + DescribeLog(file, log));
    }
    glAttachShader(p->m_id, s);
  }
  glLinkProgram(p->m_id);
  cleanup();
  GLint linked = 0;
  glGetProgramiv(p->m_id, GL_LINK_STATUS, &linked);
  if (!linked) {
    GLint len = 0;
    glGetProgramiv(p->m_id, GL_INFO_LOG_LENGTH, &len);
    std::string log(static_cast<size_t>(std::max(len, 1)), '\0');
    glGetProgramInfoLog(p->m_id, len, nullptr, log.data());
    throw ShaderError(p->m_label + ": does not link:\n" + DescribeLog(file, log));
  }
  // GL accepts the work group size query only for a program with a compute stage.
  if (stages.size() == 1 && stages[0].first == GL_COMPUTE_SHADER) {
    GLint size[3] = {0, 0, 0};
    glGetProgramiv(p->m_id, GL_COMPUTE_WORK_GROUP_SIZE, size);
    p->m_localSize = {size[0], size[1], size[2]};
  }
  p->Reflect();
  CheckError(p->m_label.c_str());
  return p;
}

Program::~Program() {
  // Once the generation is gone, so are its objects, and the same numbers may by now name new
  // ones.
  if (!IsLive(m_generation)) return;
  // Covers only buffers that Apply created for blocks without one; buffers set by the caller are
  // not deleted here.
  for (Block& b : m_blocks)
    if (b.ownBuffer != 0) glDeleteBuffers(1, &b.ownBuffer);
  glDeleteProgram(m_id);
}

void Program::Reflect() {
  // Must run first: uniform blocks have to sit in m_blocks at their GL index, and storage blocks
  // are numbered from wherever those end.
  ReflectUniforms();
  if (!OnEs30Path()) ReflectStorageBlocks();
  ReflectAttributes();
}

// Uniform blocks, uniforms and block members through the queries OpenGL ES 3.0 (and WebGL 2)
// has; the 3.1 path reads them the same way.
void Program::ReflectUniforms() {
  const GLuint id = m_id;
  GLint count = 0, longest = 0;
  glGetProgramiv(id, GL_ACTIVE_UNIFORM_BLOCKS, &count);
  glGetProgramiv(id, GL_ACTIVE_UNIFORM_BLOCK_MAX_NAME_LENGTH, &longest);
  for (GLint b = 0; b < count; ++b) {
    const auto index = static_cast<GLuint>(b);
    std::string name(static_cast<size_t>(std::max(longest, 1)), '\0');
    GLsizei written = 0;
    glGetActiveUniformBlockName(id, index, static_cast<GLsizei>(name.size()), &written, name.data());
    name.resize(static_cast<size_t>(written));
    GLint dataSize = 0;
    glGetActiveUniformBlockiv(id, index, GL_UNIFORM_BLOCK_DATA_SIZE, &dataSize);
    Block block;
    block.name = std::move(name);
    block.dataSize = dataSize;
    // Using the block's own index as its binding point gives each uniform block of the program a
    // different one.
    block.binding = index;
    glUniformBlockBinding(id, index, block.binding);
    // Zero filled, so members that are never set reach the shader as zero.
    block.shadow.assign(static_cast<size_t>(block.dataSize), 0);
    m_blocks.push_back(std::move(block));
  }

  glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
  glGetProgramiv(id, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
  if (count <= 0) return;
  std::vector<GLuint> indices(static_cast<size_t>(count));
  for (GLint u = 0; u < count; ++u) indices[static_cast<size_t>(u)] = static_cast<GLuint>(u);
  // Fetches one property for all uniforms in a single call. Entry u of each result belongs to
  // uniform u, and a block index of -1 means the uniform is outside any block.
  auto each = [&](GLenum property) {
    std::vector<GLint> values(static_cast<size_t>(count));
    glGetActiveUniformsiv(id, count, indices.data(), property, values.data());
    return values;
  };
  const std::vector<GLint> blockIndex = each(GL_UNIFORM_BLOCK_INDEX), offset = each(GL_UNIFORM_OFFSET),
                           arrayStride = each(GL_UNIFORM_ARRAY_STRIDE), matrixStride = each(GL_UNIFORM_MATRIX_STRIDE),
                           rowMajor = each(GL_UNIFORM_IS_ROW_MAJOR);
  // Samplers take texture units in order; the program must be current to set them. It stays
  // current: every draw and dispatch makes its own program current first, and the one that was
  // may have been deleted meanwhile.
  glUseProgram(id);
  int nextUnit = 0;
  for (GLint u = 0; u < count; ++u) {
    const auto k = static_cast<size_t>(u);
    std::string raw(static_cast<size_t>(std::max(longest, 1)), '\0');
    GLsizei written = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(id, static_cast<GLuint>(u), static_cast<GLsizei>(raw.size()), &written, &size, &type, raw.data());
    raw.resize(static_cast<size_t>(written));
    Uniform uni;
    uni.name = StripArray(raw);
    uni.type = type;
    uni.arraySize = std::max(size, 1);
    uni.block = blockIndex[k];
    uni.offset = offset[k];
    uni.arrayStride = arrayStride[k];
    uni.matrixStride = matrixStride[k];
    uni.rowMajor = rowMajor[k] != 0;
    if (uni.block >= 0) {
      Block& block = m_blocks[static_cast<size_t>(uni.block)];
      // Members of a block with an instance name are reported with the block's name in front, so
      // "Lights.count" is stored as "count" and properties can use the short name.
      std::string full = raw.rfind(block.name + ".", 0) == 0 ? raw.substr(block.name.size() + 1) : raw;
      uni.name = StripArray(full);
      // The outermost name is kept too, so that Apply can find a buffer set under a member's name
      // instead of the block's.
      block.members.push_back(TopLevel(full, block.name));
    } else {
      uni.location = glGetUniformLocation(id, raw.c_str());
    }
    if (Shape(uni.type).sampler && uni.location >= 0) {
      // The unit number is stored in the GL program, so setting it once is enough; later only the
      // texture bound to that unit changes.
      uni.textureUnit = nextUnit++;
      glUniform1i(uni.location, uni.textureUnit);
    }
    m_uniforms.push_back(std::move(uni));
  }
}

// Storage blocks and their variables: OpenGL ES 3.1's program interface queries.
void Program::ReflectStorageBlocks() {
  const GLuint id = m_id;
  const size_t uniformBlocks = m_blocks.size();
  GLint count = 0;
  Es31().getProgramInterfaceiv(id, GL_SHADER_STORAGE_BLOCK, GL_ACTIVE_RESOURCES, &count);
  for (GLint b = 0; b < count; ++b) {
    const GLenum props[] = {GL_NAME_LENGTH, GL_BUFFER_DATA_SIZE, GL_BUFFER_BINDING};
    GLint values[3] = {0, 0, 0};
    Es31().getProgramResourceiv(id, GL_SHADER_STORAGE_BLOCK, static_cast<GLuint>(b), 3, props, 3, nullptr, values);
    Block block;
    block.storage = true;
    block.name = ResourceName(id, GL_SHADER_STORAGE_BLOCK, static_cast<GLuint>(b), values[0]);
    block.dataSize = values[1];
    block.binding = static_cast<GLuint>(values[2]);
    // Bindings come from the shader's layout, and two storage blocks on one binding would read the
    // same buffer. The search starts after the uniform blocks because their binding points are a
    // separate set: uniform 0 and storage 0 do not collide.
    for (size_t other = uniformBlocks; other < m_blocks.size(); ++other) {
      if (m_blocks[other].binding == block.binding) {
        throw ShaderError(m_label + ": storage blocks " + m_blocks[other].name + " and " + block.name +
                          " share binding " + std::to_string(block.binding) +
                          "; give each its own layout(binding = N)");
      }
    }
    block.shadow.assign(static_cast<size_t>(block.dataSize), 0);
    m_blocks.push_back(std::move(block));
  }

  Es31().getProgramInterfaceiv(id, GL_BUFFER_VARIABLE, GL_ACTIVE_RESOURCES, &count);
  for (GLint u = 0; u < count; ++u) {
    const GLenum props[] = {GL_NAME_LENGTH, GL_TYPE, GL_ARRAY_SIZE, GL_BLOCK_INDEX,
                            GL_OFFSET, GL_ARRAY_STRIDE, GL_MATRIX_STRIDE, GL_IS_ROW_MAJOR};
    GLint v[8] = {};
    Es31().getProgramResourceiv(id, GL_BUFFER_VARIABLE, static_cast<GLuint>(u), 8, props, 8, nullptr, v);
    // GL numbers storage blocks from zero, so they are shifted past the uniform blocks. With 2
    // uniform blocks, storage block 1 is m_blocks[3].
    size_t blockIndex = uniformBlocks + static_cast<size_t>(v[3]);
    if (v[3] < 0 || blockIndex >= m_blocks.size()) continue;
    Block& block = m_blocks[blockIndex];
    std::string raw = ResourceName(id, GL_BUFFER_VARIABLE, static_cast<GLuint>(u), v[0]);
    std::string top = TopLevel(raw, block.name);
    // Recorded before the test below, so a record array can still be matched to a buffer by its
    // name.
    block.members.push_back(top);
    std::string full = raw.rfind(block.name + ".", 0) == 0 ? raw.substr(block.name.size() + 1) : raw;
    // Only plain variables and arrays of them can be set by value; records stay buffers.
    if (StripArray(full) != top || v[2] == 0) continue;
    Uniform var;
    var.name = top;
    var.type = static_cast<GLenum>(v[1]);
    var.arraySize = std::max(v[2], 1);
    var.block = static_cast<int>(blockIndex);
    var.offset = v[4];
    var.arrayStride = v[5];
    var.matrixStride = v[6];
    var.rowMajor = v[7] != 0;
    m_uniforms.push_back(std::move(var));
  }
}

void Program::ReflectAttributes() {
  const GLuint id = m_id;
  GLint count = 0, longest = 0;
  glGetProgramiv(id, GL_ACTIVE_ATTRIBUTES, &count);
  glGetProgramiv(id, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &longest);
  for (GLint a = 0; a < count; ++a) {
    std::string name(static_cast<size_t>(std::max(longest, 1)), '\0');
    GLsizei written = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveAttrib(id, static_cast<GLuint>(a), static_cast<GLsizei>(name.size()), &written, &size, &type, name.data());
    name.resize(static_cast<size_t>(written));
    const GLint location = glGetAttribLocation(id, name.c_str());
    // Built-in inputs such as gl_VertexID are listed as active but have no location to feed.
    if (location < 0) continue;
    m_attributes.push_back({StripArray(name), location, type});
  }
}

// Sends one value to a texture unit, to a plain uniform or into its block's shadow, depending on
// the uniform. A value of the wrong kind throws an error with the program's label and the
// uniform's name.
void Program::SetUniform(const Uniform& u, const ShaderValue& v) {
  TypeShape shape = Shape(u.type);
  if (!shape.known) return;
  if (shape.sampler) {
    const bool bufferSampler =
        u.type == GL_SAMPLER_BUFFER || u.type == GL_INT_SAMPLER_BUFFER || u.type == GL_UNSIGNED_INT_SAMPLER_BUFFER;
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.textureUnit));
    if (bufferSampler) {
      if (v.kind != ShaderValue::Kind::Buffer || !v.buffer || !v.buffer->IsValid()) {
        throw ShaderError(m_label + ": '" + u.name + "' reads a buffer but was set as a " + KindName(v.kind));
      }
      // Four 32-bit channels of the sampler's kind per texel.
      const GLenum format = u.type == GL_SAMPLER_BUFFER ? GL_RGBA32F : u.type == GL_INT_SAMPLER_BUFFER ? GL_RGBA32I : GL_RGBA32UI;
      glBindTexture(GL_TEXTURE_BUFFER, v.buffer->TextureView(format));
      return;
    }
    if (v.kind != ShaderValue::Kind::Texture) {
      throw ShaderError(m_label + ": '" + u.name + "' is a texture but was set as a " + KindName(v.kind));
    }
    // A missing or released texture unbinds the unit, so the one bound before is not sampled by
    // accident. A buffer sampler throws in the same situation.
    glBindTexture(GL_TEXTURE_2D, v.texture && v.texture->IsValid() ? v.texture->handle() : 0);
    return;
  }
  if (v.kind == ShaderValue::Kind::Buffer || v.kind == ShaderValue::Kind::Texture) {
    throw ShaderError(m_label + ": '" + u.name + "' is a value but was set as a " + KindName(v.kind));
  }
  // The scratch arrays are members, so their memory is reused from one uniform to the next. Their
  // contents last only until the next Pack.
  int filled = Pack(v, shape, u.arraySize, m_scratchF, m_scratchI);
  if (filled < 0) {
    throw ShaderError(m_label + ": '" + u.name + "' does not take a " + KindName(v.kind));
  }
  // An empty array changes nothing, and the uniform keeps its earlier value.
  if (filled == 0) return;
  const int c = shape.Components();
  if (u.block < 0) {
    const GLsizei n = filled;
    const float* f = m_scratchF.data();
    const int32_t* i = m_scratchI.data();
    // Matrices are tested first because they are float shapes too and would otherwise be sent as
    // vectors. Pack lays them out column by column, so no transpose is asked for.
    if (shape.columns == 4) glUniformMatrix4fv(u.location, n, GL_FALSE, f);
    else if (shape.columns == 3) glUniformMatrix3fv(u.location, n, GL_FALSE, f);
    else if (shape.isFloat) {
      if (c == 1) glUniform1fv(u.location, n, f);
      else if (c == 2) glUniform2fv(u.location, n, f);
      else if (c == 3) glUniform3fv(u.location, n, f);
      else glUniform4fv(u.location, n, f);
    } else if (shape.isUnsigned) {
      // Pack stores unsigned values as signed 32-bit integers; the same bits are passed on here.
      const auto* ui = reinterpret_cast<const GLuint*>(i);
      if (c == 1) glUniform1uiv(u.location, n, ui);
      else if (c == 2) glUniform2uiv(u.location, n, ui);
      else if (c == 3) glUniform3uiv(u.location, n, ui);
      else glUniform4uiv(u.location, n, ui);
    } else {
      if (c == 1) glUniform1iv(u.location, n, i);
      else if (c == 2) glUniform2iv(u.location, n, i);
      else if (c == 3) glUniform3iv(u.location, n, i);
      else glUniform4iv(u.location, n, i);
    }
    return;
  }
  Block& block = m_blocks[static_cast<size_t>(u.block)];
  unsigned char* base = block.shadow.data();
  const size_t size = block.shadow.size();
  for (int el = 0; el < filled; ++el) {
    // GL's stride includes the padding that the block layout puts between elements. For a float
    // array at offset 32 with stride 16, element 2 lands at 64. For a single value only element 0
    // exists, so the stride plays no part.
    size_t elementOffset = static_cast<size_t>(u.offset) + static_cast<size_t>(el) * static_cast<size_t>(u.arrayStride);
    for (int col = 0; col < shape.columns; ++col) {
      for (int row = 0; row < shape.rows; ++row) {
        size_t at = elementOffset;
        if (shape.columns > 1) {
          // With a matrix stride of 16, column 1, row 2 lies at 1 * 16 + 2 * 4 = 24, or at 2 * 16
          // + 1 * 4 = 36 when the block is row major.
          at += u.rowMajor ? static_cast<size_t>(row * u.matrixStride + col * 4)
                           : static_cast<size_t>(col * u.matrixStride + row * 4);
        } else {
          at += static_cast<size_t>(row * 4);
        }
        // Components that would end beyond the shadow are left out, which keeps the copy inside
        // its memory.
        if (at + 4 > size) continue;
        // The source is tightly packed by column whatever the block's layout, so for a mat4 column
        // 1, row 2 of element 0 is at 6.
        size_t k = static_cast<size_t>(el * c + col * shape.rows + row);
        if (shape.isFloat) std::memcpy(base + at, &m_scratchF[k], 4);
        else std::memcpy(base + at, &m_scratchI[k], 4);
      }
    }
  }
  // Tells Apply that a storage block has contents of its own and can do without a buffer from the
  // caller.
  block.shadowWritten = true;
}

// Values come first and blocks second, because the second loop uploads the shadows that the first
// one fills.
void Program::Apply(std::span<const ShaderProperties* const> sources) {
  for (const Uniform& u : m_uniforms) {
    if (u.block < 0 && u.location < 0) continue;
    const ShaderValue* v = Lookup(sources, u.name);
    // A name that no source has keeps whatever was set before, both in GL and in the shadow.
    if (v == nullptr) continue;
    if (u.block >= 0 && v->kind == ShaderValue::Kind::Buffer) continue;  // the block takes the buffer
    SetUniform(u, *v);
  }
  for (Block& b : m_blocks) {
    const ShaderValue* bound = Lookup(sources, b.name);
    // The block's own name is tried first, then its members in order until one yields a buffer. If
    // none does, the shadow is used.
    for (size_t m = 0; (bound == nullptr || bound->kind != ShaderValue::Kind::Buffer) && m < b.members.size(); ++m) {
      bound = Lookup(sources, b.members[m]);
    }
    const GLenum target = b.storage ? GL_SHADER_STORAGE_BUFFER : GL_UNIFORM_BUFFER;
    if (bound != nullptr && bound->kind == ShaderValue::Kind::Buffer) {
      if (!bound->buffer || !bound->buffer->IsValid()) {
        throw ShaderError(m_label + ": the buffer set for block " + b.name + " was released");
      }
      // The size is compared for uniform blocks only; a storage block takes a buffer of whatever
      // length the caller gives it.
      if (!b.storage && bound->buffer->sizeInBytes() < static_cast<size_t>(b.dataSize)) {
        throw ShaderError(m_label + ": uniform block " + b.name + " needs " + std::to_string(b.dataSize) +
                          " bytes, the buffer has " + std::to_string(bound->buffer->sizeInBytes()));
      }
      glBindBufferBase(target, b.binding, bound->buffer->handle());
      continue;
    }
    // A storage block that has neither a buffer nor a written member is an error, whereas a
    // uniform block in that state goes on with its zeros.
    if (b.storage && !b.shadowWritten) {
      std::string member = b.members.empty() ? b.name : b.members.front();
      throw ShaderError(m_label + ": no buffer is set for storage block " + b.name + " ('" + member + "')");
    }
    // The program's own buffer is created on first need and afterwards refilled in place, which
    // works because the shadow keeps its size. The whole shadow is sent on each Apply that reaches
    // this point.
    if (b.ownBuffer == 0) {
      glGenBuffers(1, &b.ownBuffer);
      glBindBuffer(target, b.ownBuffer);
      glBufferData(target, static_cast<GLsizeiptr>(b.shadow.size()), b.shadow.data(), GL_DYNAMIC_DRAW);
    } else {
      glBindBuffer(target, b.ownBuffer);
      glBufferSubData(target, 0, static_cast<GLsizeiptr>(b.shadow.size()), b.shadow.data());
    }
    // Binding to the target alone does not connect a buffer to the block; the shader reads from
    // the indexed binding point set here.
    glBindBufferBase(target, b.binding, b.ownBuffer);
  }
}

}  // namespace Engine::GpuDetail
