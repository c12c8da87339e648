#pragma once
// Render shaders and materials. A shader is one GLSL ES 3.10 file under the shader folder,
// named by its path without the extension ("Hidden/Raycast" is "Hidden/Raycast.glsl"),
// holding both stages behind #ifdef VERTEX / #ifdef FRAGMENT. Variants are compiled on first
// use for each set of keywords; the renderer adds INSTANCE_BUFFER to instanced draws.

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gpu/shader_error.h"
#include "engine/gpu/shader_properties.h"

namespace Engine {

namespace GpuDetail {
class Program;
struct ShaderFile;
}  // namespace GpuDetail

enum class BlendMode { Off, Alpha, Additive, Premultiplied };
enum class DepthTest { Less, LessEqual, Always, Off };
enum class CullMode { Back, Front, Off };

struct RenderState {
  BlendMode blend = BlendMode::Off;
  bool depthWrite = true;
  DepthTest depthTest = DepthTest::LessEqual;
  CullMode cull = CullMode::Back;
};

using ShaderKeywords = std::set<std::string, std::less<>>;

/// Where shader files are looked up: the shaders folder of the assets root.
std::filesystem::path ShaderRoot();

class Shader {
 public:
  /// The shader of that name, loaded once and kept; null when no such file exists. Throws
  /// ShaderError when the file exists but its pragmas are malformed.
  static std::shared_ptr<Shader> Find(const std::string& name);
  static void ClearCache();
  /// Every shader loaded so far, by name.
  static std::vector<std::shared_ptr<Shader>> Loaded();
  ~Shader();

  const std::string& name() const { return m_name; }
  const RenderState& renderState() const { return m_state; }
  /// The buffer named by `#pragma instance_buffer`, empty when none.
  const std::string& instanceBuffer() const;
  /// Compiles the variant on first use. Throws ShaderError with the compiler's log.
  GpuDetail::Program& Variant(const ShaderKeywords& keywords);
  /// The files its source was read from: its own file first, then what it includes.
  const std::vector<std::string>& sourceFiles() const;
  /// Reads the files again and rebuilds every variant compiled so far (the plain one when none
  /// was), in place, so materials holding the shader draw with the new programs. Throws
  /// ShaderError when a file cannot be read or a variant does not compile; the shader then keeps
  /// its old source and programs.
  void Reload();

  static void SetGlobalFloat(std::string_view name, float v) { GlobalShaderProperties().SetFloat(name, v); }
  static void SetGlobalInt(std::string_view name, int32_t v) { GlobalShaderProperties().SetInt(name, v); }
  static void SetGlobalVector(std::string_view name, Vector4 v) { GlobalShaderProperties().SetVector(name, v); }
  static void SetGlobalColor(std::string_view name, Color v) { GlobalShaderProperties().SetColor(name, v); }
  static void SetGlobalMatrix(std::string_view name, const Matrix4x4& v) { GlobalShaderProperties().SetMatrix(name, v); }
  static void SetGlobalBuffer(std::string_view name, std::shared_ptr<GpuBuffer> b) {
    GlobalShaderProperties().SetBuffer(name, std::move(b));
  }
  static void SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> t) {
    GlobalShaderProperties().SetTexture(name, std::move(t));
  }

 private:
  Shader(std::string name, std::unique_ptr<GpuDetail::ShaderFile> file);
  std::unique_ptr<GpuDetail::Program> BuildVariant(const GpuDetail::ShaderFile& file, const ShaderKeywords& keywords) const;

  std::string m_name;
  std::unique_ptr<GpuDetail::ShaderFile> m_file;
  RenderState m_state;
  std::map<ShaderKeywords, std::unique_ptr<GpuDetail::Program>, std::less<>> m_variants;
};

class Material {
 public:
  explicit Material(std::shared_ptr<Shader> shader, std::string name = "");

  const std::shared_ptr<Shader>& shader() const { return m_shader; }
  void SetShader(std::shared_ptr<Shader> shader) { m_shader = std::move(shader); }
  const std::string& name() const { return m_name; }

  ShaderProperties& properties() { return m_properties; }
  const ShaderProperties& properties() const { return m_properties; }
  void SetFloat(std::string_view n, float v) { m_properties.SetFloat(n, v); }
  void SetInt(std::string_view n, int32_t v) { m_properties.SetInt(n, v); }
  void SetVector(std::string_view n, Vector4 v) { m_properties.SetVector(n, v); }
  void SetColor(std::string_view n, Color v) { m_properties.SetColor(n, v); }
  void SetMatrix(std::string_view n, const Matrix4x4& v) { m_properties.SetMatrix(n, v); }
  void SetBuffer(std::string_view n, std::shared_ptr<GpuBuffer> b) { m_properties.SetBuffer(n, std::move(b)); }
  void SetTexture(std::string_view n, std::shared_ptr<Texture> t) { m_properties.SetTexture(n, std::move(t)); }
  float GetFloat(std::string_view n) const { return m_properties.GetFloat(n); }

  void EnableKeyword(const std::string& keyword) { m_keywords.insert(keyword); }
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const { return m_keywords.contains(keyword); }
  const ShaderKeywords& keywords() const { return m_keywords; }

 private:
  std::shared_ptr<Shader> m_shader;
  std::string m_name;
  ShaderProperties m_properties;
  ShaderKeywords m_keywords;
};

}  // namespace Engine
