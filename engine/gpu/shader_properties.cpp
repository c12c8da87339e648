/*
 * Stores named values of several kinds and hands them back by name. Setters go through Slot, which
 * finds or creates the entry and empties it when its kind changes, so an entry holds data of one
 * kind at a time. Typed getters go through Find and fall back to a default when the kind differs.
 * Numbers lie flat in a float or int vector, and ElementSize and ElementCount recover their shape
 * from the kind.
 */
#include "engine/gpu/shader_properties.h"

#include <algorithm>

#include "engine/gpu/buffer.h"

namespace Engine {

int ShaderValue::ElementSize() const {
  switch (kind) {
    case Kind::Float:
    case Kind::Int:
    case Kind::FloatArray:
    case Kind::IntArray: return 1;
    case Kind::Vector:
    case Kind::VectorArray: return 4;
    case Kind::Matrix:
    case Kind::MatrixArray: return 16;
    case Kind::Buffer:
    case Kind::Texture: return 0;
  }
  // The switch has no default, so a compiler can warn when a new kind lacks a case.
  return 0;
}

// A VectorArray holding 12 floats counts 12 / 4 = 3 elements. Buffers and textures return early,
// as their size of 0 would be a divisor.
int ShaderValue::ElementCount() const {
  int size = ElementSize();
  if (size == 0) return 0;
  size_t n = (kind == Kind::Int || kind == Kind::IntArray) ? ints.size() : floats.size();
  return static_cast<int>(n / static_cast<size_t>(size));
}

// While the kind stays the same the vectors keep their capacity, so setting a value again seldom
// allocates. A change of kind also lets go of the shared buffer or texture.
ShaderValue& ShaderProperties::Slot(std::string_view name, ShaderValue::Kind kind) {
  auto it = m_values.find(name);
  // The lookup takes the string_view as it is; a string is built only for a new name.
  if (it == m_values.end()) it = m_values.emplace(std::string(name), ShaderValue{}).first;
  ShaderValue& v = it->second;
  if (v.kind != kind) {
    v.floats.clear();
    v.ints.clear();
    v.buffer.reset();
    v.texture.reset();
    v.kind = kind;
  }
  return v;
}

void ShaderProperties::SetFloat(std::string_view name, float value) {
  // Exactly one value is stored, which GetFloat relies on when it reads floats[0].
  Slot(name, ShaderValue::Kind::Float).floats.assign(1, value);
}

void ShaderProperties::SetInt(std::string_view name, int32_t value) {
  Slot(name, ShaderValue::Kind::Int).ints.assign(1, value);
}

void ShaderProperties::SetVector(std::string_view name, Vector4 value) {
  Slot(name, ShaderValue::Kind::Vector).floats.assign({value.x, value.y, value.z, value.w});
}

void ShaderProperties::SetMatrix(std::string_view name, const Matrix4x4& value) {
  Slot(name, ShaderValue::Kind::Matrix).floats.assign(std::begin(value.m), std::end(value.m));
}

void ShaderProperties::SetFloatArray(std::string_view name, std::span<const float> values) {
  // An empty span still leaves the name set, with zero elements, so Has reports it and it hides a
  // value of that name in a later source.
  Slot(name, ShaderValue::Kind::FloatArray).floats.assign(values.begin(), values.end());
}

void ShaderProperties::SetIntArray(std::string_view name, std::span<const int32_t> values) {
  Slot(name, ShaderValue::Kind::IntArray).ints.assign(values.begin(), values.end());
}

void ShaderProperties::SetVectorArray(std::string_view name, std::span<const Vector4> values) {
  auto& f = Slot(name, ShaderValue::Kind::VectorArray).floats;
  // Four floats per vector: the y of element 2 lands at 2 * 4 + 1 = 9.
  f.resize(values.size() * 4);
  for (size_t i = 0; i < values.size(); ++i) {
    f[i * 4 + 0] = values[i].x;
    f[i * 4 + 1] = values[i].y;
    f[i * 4 + 2] = values[i].z;
    f[i * 4 + 3] = values[i].w;
  }
}

void ShaderProperties::SetMatrixArray(std::string_view name, std::span<const Matrix4x4> values) {
  auto& f = Slot(name, ShaderValue::Kind::MatrixArray).floats;
  f.resize(values.size() * 16);
  // Matrix i fills the 16 floats from i * 16 in the order of its m array, so matrix 1 takes 16 to
  // 31.
  for (size_t i = 0; i < values.size(); ++i) std::copy(std::begin(values[i].m), std::end(values[i].m), f.begin() + static_cast<std::ptrdiff_t>(i * 16));
}

void ShaderProperties::SetBuffer(std::string_view name, std::shared_ptr<GpuBuffer> buffer) {
  // A null buffer is stored as well and keeps the name set; Remove is what makes the name unset.
  Slot(name, ShaderValue::Kind::Buffer).buffer = std::move(buffer);
}

void ShaderProperties::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
  Slot(name, ShaderValue::Kind::Texture).texture = std::move(texture);
}

// The pointer holds until the name is removed or the table cleared. A later setter changes the
// same entry in place, its kind included.
const ShaderValue* ShaderProperties::Find(std::string_view name) const {
  auto it = m_values.find(name);
  return it == m_values.end() ? nullptr : &it->second;
}

float ShaderProperties::GetFloat(std::string_view name) const {
  const ShaderValue* v = Find(name);
  // The kind must match exactly: a value stored by SetInt, or a FloatArray of one element, reads
  // as 0 here.
  return v && v->kind == ShaderValue::Kind::Float ? v->floats[0] : 0.0f;
}

int32_t ShaderProperties::GetInt(std::string_view name) const {
  const ShaderValue* v = Find(name);
  return v && v->kind == ShaderValue::Kind::Int ? v->ints[0] : 0;
}

Vector4 ShaderProperties::GetVector(std::string_view name) const {
  const ShaderValue* v = Find(name);
  if (!v || v->kind != ShaderValue::Kind::Vector) return {};
  return {v->floats[0], v->floats[1], v->floats[2], v->floats[3]};
}

Matrix4x4 ShaderProperties::GetMatrix(std::string_view name) const {
  const ShaderValue* v = Find(name);
  Matrix4x4 m;
  // The copy fits m because SetMatrix, the only writer of this kind, stores 16 floats.
  if (v && v->kind == ShaderValue::Kind::Matrix) std::copy(v->floats.begin(), v->floats.end(), m.m);
  return m;
}

std::shared_ptr<GpuBuffer> ShaderProperties::GetBuffer(std::string_view name) const {
  const ShaderValue* v = Find(name);
  return v && v->kind == ShaderValue::Kind::Buffer ? v->buffer : nullptr;
}

// Once a material's value is gone, a program reading that name finds the global one again, if
// there is one.
void ShaderProperties::Remove(std::string_view name) {
  auto it = m_values.find(name);
  if (it != m_values.end()) m_values.erase(it);
}

// One table for the whole process, built on the first call, so static initialisers elsewhere can
// already set values.
ShaderProperties& GlobalShaderProperties() {
  static ShaderProperties s_globals;
  return s_globals;
}

}  // namespace Engine
