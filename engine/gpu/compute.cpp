/*
 * Loads compute shader files and runs their kernels. Load parses the file but compiles nothing;
 * FindKernel builds a program for a kernel at its first request and returns an index that
 * SetBuffer and Dispatch take. Buffers belong to one kernel, while the other values sit in
 * properties shared by all kernels of the shader. Reload swaps new programs in under the same
 * indices. A process-wide list of weak pointers lets Loaded find the shaders still in use.
 */
#include "engine/gpu/compute.h"

#include <algorithm>

#include "engine/gpu/program.h"
#include "engine/gpu/shader.h"
#include "engine/gpu/shader_source.h"

namespace Engine {

// One compiled kernel. Reload replaces the program and leaves the buffers alone, so bindings
// survive it.
struct ComputeShader::Kernel {
  std::string name;
  std::unique_ptr<GpuDetail::Program> program;
  ShaderProperties buffers;
};

ComputeShader::ComputeShader(std::string path, std::unique_ptr<GpuDetail::ShaderFile> file,
                             std::vector<std::string> defines)
    : m_path(std::move(path)), m_file(std::move(file)), m_defines(std::move(defines)) {}

// Defined here because the header only declares ShaderFile, Program and Kernel, and unique_ptr
// needs the complete types to delete them.
ComputeShader::~ComputeShader() = default;

namespace {
// Weak pointers, so being listed keeps no shader alive.
std::vector<std::weak_ptr<ComputeShader>>& Live() {
  static std::vector<std::weak_ptr<ComputeShader>> s_live;
  return s_live;
}
}  // namespace

// Drops expired entries first, then locks the rest. The returned pointers own their shaders, so
// none can disappear while the caller walks the list.
std::vector<std::shared_ptr<ComputeShader>> ComputeShader::Loaded() {
  auto& live = Live();
  std::erase_if(live, [](const std::weak_ptr<ComputeShader>& w) { return w.expired(); });
  std::vector<std::shared_ptr<ComputeShader>> out;
  for (const auto& w : live)
    if (auto s = w.lock()) out.push_back(std::move(s));
  return out;
}

// Refuses the 3.0 path before touching the disk, and a shader enters the live list only after
// every check has passed.
std::shared_ptr<ComputeShader> ComputeShader::Load(const std::string& path, std::vector<std::string> defines) {
  if (GpuDetail::OnEs30Path()) {
    throw ShaderError(path + ": compute shaders need OpenGL ES 3.1; the GPU runs the OpenGL ES 3.0 path");
  }
  auto file = std::make_unique<GpuDetail::ShaderFile>(GpuDetail::LoadShaderFile(ShaderRoot() / path, ShaderRoot()));
  if (file->entries.empty()) throw ShaderError(path + ": declares no kernel (#pragma entry NAME)");
  // The constructor is private, which make_shared could not reach, hence the plain new.
  std::shared_ptr<ComputeShader> shader(new ComputeShader(path, std::move(file), std::move(defines)));
  Live().push_back(shader);
  return shader;
}

const std::vector<std::string>& ComputeShader::sourceFiles() const { return m_file->files; }

// Compiles one entry of the given file. For a kernel named Blur the defines gain "KERNEL_Blur 1"
// and "COMPUTE" after the shader's own. The file is a parameter so that Reload can build from
// fresh source while m_file still holds the old one.
std::unique_ptr<GpuDetail::Program> ComputeShader::BuildKernel(const GpuDetail::ShaderFile& file, const std::string& name) const {
  std::vector<std::string> defines = m_defines;
  defines.push_back("KERNEL_" + name + " 1");
  defines.push_back("COMPUTE");
  return GpuDetail::Program::Build({{GL_COMPUTE_SHADER, GpuDetail::ComposeSource(file, defines, true)}}, file,
                                   m_path + " kernel " + name);
}

// Builds everything into locals before changing any member. If the second of two kernels fails,
// the exception discards the first one's new program too. programs[i] always belongs to
// m_kernels[i]. References taken earlier from kernelNames or sourceFiles end with the old file.
void ComputeShader::Reload() {
  auto file = std::make_unique<GpuDetail::ShaderFile>(GpuDetail::LoadShaderFile(ShaderRoot() / m_path, ShaderRoot()));
  std::vector<std::unique_ptr<GpuDetail::Program>> programs;
  for (const auto& kernel : m_kernels) {
    if (std::find(file->entries.begin(), file->entries.end(), kernel->name) == file->entries.end())
      throw ShaderError(m_path + ": kernel \"" + kernel->name + "\" is no longer declared (#pragma entry)");
    auto program = BuildKernel(*file, kernel->name);
    if (program->localSize() != kernel->program->localSize())
      throw ShaderError(m_path + ": kernel \"" + kernel->name + "\" changed its thread-group size; that takes a restart");
    programs.push_back(std::move(program));
  }
  // Only once every kernel built: one that fails keeps them all.
  for (size_t i = 0; i < programs.size(); ++i) m_kernels[i]->program = std::move(programs[i]);
  m_file = std::move(file);
}

const std::vector<std::string>& ComputeShader::kernelNames() const { return m_file->entries; }

// Tells whether the file declares the kernel, compiled or not.
bool ComputeShader::HasKernel(std::string_view name) const {
  return std::find(m_file->entries.begin(), m_file->entries.end(), name) != m_file->entries.end();
}

// Indices follow the order of first request, not of declaration: with A and B declared, asking for
// B first gives B 0 and A 1. Later calls for the same name return the same index without
// compiling.
int ComputeShader::FindKernel(std::string_view name) {
  for (size_t i = 0; i < m_kernels.size(); ++i)
    if (m_kernels[i]->name == name) return static_cast<int>(i);
  if (!HasKernel(name)) {
    std::string declared;
    for (const std::string& e : m_file->entries) declared += (declared.empty() ? "" : ", ") + e;
    throw ShaderError(m_path + ": no kernel \"" + std::string(name) + "\" (declared: " + declared + ")");
  }
  auto kernel = std::make_unique<Kernel>();
  kernel->name = std::string(name);
  // May throw, so the kernel joins the list only afterwards and a failed build leaves no entry
  // behind.
  kernel->program = BuildKernel(*m_file, kernel->name);
  m_kernels.push_back(std::move(kernel));
  return static_cast<int>(m_kernels.size() - 1);
}

// Turns an index into its kernel; with two compiled, 0 and 1 pass while -1 and 2 throw. The
// caller's name goes into the message.
ComputeShader::Kernel& ComputeShader::At(int kernel, const char* what) {
  if (kernel < 0 || static_cast<size_t>(kernel) >= m_kernels.size()) {
    throw ShaderError(m_path + ": " + what + ": no kernel with index " + std::to_string(kernel));
  }
  return *m_kernels[static_cast<size_t>(kernel)];
}

const ComputeShader::Kernel& ComputeShader::At(int kernel, const char* what) const {
  // The cast is sound because the other overload changes nothing.
  return const_cast<ComputeShader*>(this)->At(kernel, what);
}

std::array<int, 3> ComputeShader::GetKernelThreadGroupSizes(int kernel) const {
  return At(kernel, "GetKernelThreadGroupSizes").program->localSize();
}

void ComputeShader::SetBuffer(int kernel, std::string_view name, std::shared_ptr<GpuBuffer> buffer) {
  At(kernel, "SetBuffer").buffers.SetBuffer(name, std::move(buffer));
}

// The index is checked even when a group count is zero, and negative counts throw before the early
// return, so bad arguments never pass silently.
void ComputeShader::Dispatch(int kernel, int groupsX, int groupsY, int groupsZ) {
  Kernel& k = At(kernel, "Dispatch");
  if (groupsX < 0 || groupsY < 0 || groupsZ < 0) {
    throw std::invalid_argument(m_path + ": Dispatch with a negative group count");
  }
  if (groupsX == 0 || groupsY == 0 || groupsZ == 0) return;
  GLint limit = 0;
  glGetIntegeri_v(GL_MAX_COMPUTE_WORK_GROUP_COUNT, 0, &limit);
  if (groupsX > limit) {
    throw std::invalid_argument(m_path + ": " + std::to_string(groupsX) + " groups exceed the device's " +
                                std::to_string(limit));
  }
  // The kernel's own buffers come first, then the shader's values, then the global ones.
  const ShaderProperties* sources[] = {&k.buffers, &m_properties, &GlobalShaderProperties()};
  glUseProgram(k.program->id());
  k.program->Apply(sources);
  GpuDetail::Es31().dispatchCompute(static_cast<GLuint>(groupsX), static_cast<GLuint>(groupsY),
                                    static_cast<GLuint>(groupsZ));
  // GL does not by itself make storage writes visible to later commands. All barrier bits are set
  // because the next use may be a draw, an indirect argument or a read-back.
  GpuDetail::Es31().memoryBarrier(GL_ALL_BARRIER_BITS);
  GpuDetail::CheckError(("dispatch of " + m_path + " kernel " + k.name).c_str());
}

}  // namespace Engine
