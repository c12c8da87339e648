#pragma once
// Compute programs from GLSL ES 3.10 files (".comp") under the shader folder. A file
// declares its kernels with `#pragma entry NAME`; each kernel is its own program, compiled
// on first use with KERNEL_NAME defined, so one file may hold several. Values are set by
// name once for all kernels (plain uniforms and members of uniform or storage blocks alike);
// buffers are bound per kernel, by the block's name or by a member's name, and a buffer set
// under the name of a samplerBuffer uniform is read through a texture over it.

#include <array>
#include <memory>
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

class ComputeShader {
 public:
  /// `path` is relative to the shader folder ("Bubbles.comp"); `defines` are "NAME" or
  /// "NAME VALUE". Throws ShaderError when the file cannot be read or the GPU runs the
  /// OpenGL ES 3.0 path (no compute there).
  static std::shared_ptr<ComputeShader> Load(const std::string& path, std::vector<std::string> defines = {});
  /// Every compute shader loaded and still held by someone.
  static std::vector<std::shared_ptr<ComputeShader>> Loaded();
  ~ComputeShader();
  ComputeShader(const ComputeShader&) = delete;
  ComputeShader& operator=(const ComputeShader&) = delete;

  const std::string& path() const { return m_path; }
  const std::vector<std::string>& kernelNames() const;
  bool HasKernel(std::string_view name) const;
  /// Index of the kernel, compiling it. Throws ShaderError when it is not declared or does
  /// not compile.
  int FindKernel(std::string_view name);
  std::array<int, 3> GetKernelThreadGroupSizes(int kernel) const;
  /// The files its source was read from: its own file first, then what it includes.
  const std::vector<std::string>& sourceFiles() const;
  /// Reads the files again and rebuilds every kernel compiled so far, in place, keeping their
  /// indices and buffers. Throws ShaderError when a file cannot be read, a kernel is no longer
  /// declared or does not compile, or a kernel's thread-group size changed (callers sized their
  /// dispatches by it); the shader then keeps its old source and programs.
  void Reload();

  ShaderProperties& properties() { return m_properties; }
  void SetFloat(std::string_view n, float v) { m_properties.SetFloat(n, v); }
  void SetInt(std::string_view n, int32_t v) { m_properties.SetInt(n, v); }
  void SetBool(std::string_view n, bool v) { m_properties.SetInt(n, v ? 1 : 0); }
  void SetVector(std::string_view n, Vector4 v) { m_properties.SetVector(n, v); }
  void SetMatrix(std::string_view n, const Matrix4x4& v) { m_properties.SetMatrix(n, v); }
  void SetFloats(std::string_view n, std::span<const float> v) { m_properties.SetFloatArray(n, v); }
  void SetInts(std::string_view n, std::span<const int32_t> v) { m_properties.SetIntArray(n, v); }
  void SetVectorArray(std::string_view n, std::span<const Vector4> v) { m_properties.SetVectorArray(n, v); }
  void SetMatrixArray(std::string_view n, std::span<const Matrix4x4> v) { m_properties.SetMatrixArray(n, v); }
  /// A uniform block bound whole from a buffer, for every kernel.
  void SetConstantBuffer(std::string_view n, std::shared_ptr<GpuBuffer> b) { m_properties.SetBuffer(n, std::move(b)); }
  /// A storage (or uniform) block of one kernel.
  void SetBuffer(int kernel, std::string_view name, std::shared_ptr<GpuBuffer> buffer);

  /// Runs the kernel over the groups and makes its writes visible to everything after it
  /// (draws, indirect arguments, read-back). Zero groups run nothing. Throws ShaderError for a
  /// kernel index out of range or a block left without a buffer; std::invalid_argument for
  /// group counts beyond the device limit.
  void Dispatch(int kernel, int groupsX, int groupsY = 1, int groupsZ = 1);

 private:
  struct Kernel;
  ComputeShader(std::string path, std::unique_ptr<GpuDetail::ShaderFile> file, std::vector<std::string> defines);
  std::unique_ptr<GpuDetail::Program> BuildKernel(const GpuDetail::ShaderFile& file, const std::string& name) const;
  Kernel& At(int kernel, const char* what);
  const Kernel& At(int kernel, const char* what) const;

  std::string m_path;
  std::unique_ptr<GpuDetail::ShaderFile> m_file;
  std::vector<std::string> m_defines;
  std::vector<std::unique_ptr<Kernel>> m_kernels;
  ShaderProperties m_properties;
};

}  // namespace Engine
