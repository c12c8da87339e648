#include "engine/gpu/shader.h"

#include <map>

#include "engine/gpu/program.h"
#include "engine/gpu/shader_source.h"
#include "engine/base/asset_root.h"

namespace Engine {

namespace {
// All access to the cache goes through here, so the generation check cannot be missed. Clearing
// drops only the cache's references: a material that holds a shader keeps it alive.
std::map<std::string, std::shared_ptr<Shader>, std::less<>>& Cache() {
  static std::map<std::string, std::shared_ptr<Shader>, std::less<>> s_cache;
  // Shaders read below another assets root are forgotten.
  static uint64_t s_rootGeneration = AssetRootGeneration();
  if (s_rootGeneration != AssetRootGeneration()) {
    s_rootGeneration = AssetRootGeneration();
    s_cache.clear();
  }
  return s_cache;
}

RenderState ParseState(const GpuDetail::ShaderFile& file) {
  RenderState s;
  for (const auto& [key, value] : file.states) {
    bool ok = true;
    if (key == "blend") {
      if (value == "off") s.blend = BlendMode::Off;
      else if (value == "alpha") s.blend = BlendMode::Alpha;
      else if (value == "additive") s.blend = BlendMode::Additive;
      else if (value == "premultiplied") s.blend = BlendMode::Premultiplied;
      else ok = false;
    } else if (key == "depth_write") {
      if (value == "on" || value == "off") s.depthWrite = value == "on";
      else ok = false;
    } else if (key == "depth_test") {
      if (value == "less") s.depthTest = DepthTest::Less;
      else if (value == "lequal") s.depthTest = DepthTest::LessEqual;
      else if (value == "always") s.depthTest = DepthTest::Always;
      else if (value == "off") s.depthTest = DepthTest::Off;
      else ok = false;
    } else if (key == "cull") {
      if (value == "back") s.cull = CullMode::Back;
      else if (value == "front") s.cull = CullMode::Front;
      else if (value == "off") s.cull = CullMode::Off;
      else ok = false;
    }
    if (!ok) throw ShaderError(file.path + ": #pragma " + key + " does not take \"" + value + "\"");
  }
  return s;
}
}  // namespace

std::filesystem::path ShaderRoot() { return AssetRoot() / "shaders"; }

// ParseState reads m_file, which works because m_file is declared before m_state and so is
// initialised first.
Shader::Shader(std::string name, std::unique_ptr<GpuDetail::ShaderFile> file)
    : m_name(std::move(name)), m_file(std::move(file)), m_state(ParseState(*m_file)) {}

// Defined here because the header only forward-declares Program and ShaderFile, and unique_ptr
// needs the full types to delete them.
Shader::~Shader() = default;

std::shared_ptr<Shader> Shader::Find(const std::string& name) {
  auto& cache = Cache();
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  std::filesystem::path file = ShaderRoot() / (name + ".glsl");
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(file, ec);
  // Tested before ec, which may be set for a missing file too. The null is not cached, so a file
  // added later is found by the next call.
  if (status.type() == std::filesystem::file_type::not_found) return nullptr;
  if (ec) throw ShaderError(file.string() + ": " + ec.message());
  auto source = std::make_unique<GpuDetail::ShaderFile>(GpuDetail::LoadShaderFile(file, ShaderRoot()));
  std::shared_ptr<Shader> shader(new Shader(name, std::move(source)));
  cache.emplace(name, shader);
  return shader;
}

void Shader::ClearCache() { Cache().clear(); }

std::vector<std::shared_ptr<Shader>> Shader::Loaded() {
  std::vector<std::shared_ptr<Shader>> out;
  for (const auto& [name, shader] : Cache())
    if (shader) out.push_back(shader);
  return out;
}

const std::vector<std::string>& Shader::sourceFiles() const { return m_file->files; }

void Shader::Reload() {
  auto source = std::make_unique<GpuDetail::ShaderFile>(GpuDetail::LoadShaderFile(m_file->path, ShaderRoot()));
  RenderState state = ParseState(*source);
  std::map<ShaderKeywords, std::unique_ptr<GpuDetail::Program>, std::less<>> variants;
  // Everything is built before anything is swapped: one variant that fails keeps them all. A
  // shader not drawn yet is checked by its plain variant, so a broken file is found now too.
  if (m_variants.empty()) variants[ShaderKeywords{}] = BuildVariant(*source, {});
  for (const auto& [keywords, program] : m_variants) variants[keywords] = BuildVariant(*source, keywords);
  // From here on there are only moves; whatever can throw has already run. Replacing the map
  // destroys the old programs, so a reference obtained from Variant does not outlive a Reload.
  m_file = std::move(source);
  m_state = state;
  m_variants = std::move(variants);
}

const std::string& Shader::instanceBuffer() const { return m_file->instanceBuffer; }

// Takes the file as a parameter so that Reload can compile a source the shader has not adopted
// yet.
std::unique_ptr<GpuDetail::Program> Shader::BuildVariant(const GpuDetail::ShaderFile& file,
                                                         const ShaderKeywords& keywords) const {
  std::vector<std::string> defines(keywords.begin(), keywords.end());
  std::string label = "shader " + m_name;
  for (const std::string& k : keywords) label += " " + k;
  defines.push_back("VERTEX");
  std::string vertex = GpuDetail::ComposeSource(file, defines, false);
  // The stage name is the last define and is swapped in place: keywords A and B give A, B, VERTEX
  // and then A, B, FRAGMENT.
  defines.back() = "FRAGMENT";
  std::string fragment = GpuDetail::ComposeSource(file, defines, false);
  return GpuDetail::Program::Build({{GL_VERTEX_SHADER, vertex}, {GL_FRAGMENT_SHADER, fragment}}, file, label);
}

GpuDetail::Program& Shader::Variant(const ShaderKeywords& keywords) {
  if (auto it = m_variants.find(keywords); it != m_variants.end()) return *it->second;
  // Built before the map is touched, so a failed compile leaves no null entry and the next call
  // tries again.
  auto program = BuildVariant(*m_file, keywords);
  auto& slot = m_variants[keywords];
  slot = std::move(program);
  return *slot;
}

Material::Material(std::shared_ptr<Shader> shader, std::string name) : m_shader(std::move(shader)), m_name(std::move(name)) {}

// Erases through an iterator because set::erase takes no string_view key before C++23. A keyword
// that is not enabled is ignored.
void Material::DisableKeyword(std::string_view keyword) {
  auto it = m_keywords.find(keyword);
  if (it != m_keywords.end()) m_keywords.erase(it);
}

}  // namespace Engine
