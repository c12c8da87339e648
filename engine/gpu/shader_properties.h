#pragma once
// Named values for GPU programs: what a material, a compute program or the global table
// holds. A program reads a name from the first source that has it, so a material's value
// hides the global one.

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"

namespace Engine {

class GpuBuffer;
class Texture;

struct ShaderValue {
  enum class Kind { Float, Int, Vector, Matrix, FloatArray, IntArray, VectorArray, MatrixArray, Buffer, Texture };
  Kind kind = Kind::Float;
  std::vector<float> floats;   // Float, Vector (4), Matrix (16, column-major) and their arrays
  std::vector<int32_t> ints;   // Int, IntArray
  std::shared_ptr<GpuBuffer> buffer;
  std::shared_ptr<Engine::Texture> texture;

  /// Components per element: 1, 4 or 16; 0 for buffers and textures.
  int ElementSize() const;
  int ElementCount() const;
  /// Same kind and values; buffers and textures by identity, not by content.
  friend bool operator==(const ShaderValue&, const ShaderValue&) = default;
};

class ShaderProperties {
 public:
  void SetFloat(std::string_view name, float value);
  void SetInt(std::string_view name, int32_t value);
  void SetVector(std::string_view name, Vector4 value);
  void SetColor(std::string_view name, Color value) { SetVector(name, {value.r, value.g, value.b, value.a}); }
  void SetMatrix(std::string_view name, const Matrix4x4& value);
  void SetFloatArray(std::string_view name, std::span<const float> values);
  void SetIntArray(std::string_view name, std::span<const int32_t> values);
  void SetVectorArray(std::string_view name, std::span<const Vector4> values);
  void SetMatrixArray(std::string_view name, std::span<const Matrix4x4> values);
  void SetBuffer(std::string_view name, std::shared_ptr<GpuBuffer> buffer);
  void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);

  const ShaderValue* Find(std::string_view name) const;
  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  /// 0 / zero vector / identity / null when the name is unset or of another kind.
  float GetFloat(std::string_view name) const;
  int32_t GetInt(std::string_view name) const;
  Vector4 GetVector(std::string_view name) const;
  Matrix4x4 GetMatrix(std::string_view name) const;
  std::shared_ptr<GpuBuffer> GetBuffer(std::string_view name) const;

  void Remove(std::string_view name);
  void Clear() { m_values.clear(); }
  size_t size() const { return m_values.size(); }
  friend bool operator==(const ShaderProperties&, const ShaderProperties&) = default;

 private:
  ShaderValue& Slot(std::string_view name, ShaderValue::Kind kind);
  std::map<std::string, ShaderValue, std::less<>> m_values;
};

/// The values every material and program sees unless it sets the name itself.
ShaderProperties& GlobalShaderProperties();

}  // namespace Engine
