/*
 * Keeps the list of samples, starts one and reports on it. Each SampleInfo is checked as it enters
 * the registry, so later code can call both its functions without testing them. StartSample
 * remembers the sample as current and hands its scene to the scene manager. CurrentFigures then
 * asks the current sample for its figures, while DumpSample takes the sample as an argument and
 * puts the same figures beside the world's named objects.
 */
#include "samples/sample.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/object/world.h"
#include "engine/scene/scene_manager.h"
#include "samples/sample_scene.h"

namespace Millrace::Samples {

namespace {
// Points at the SampleInfo given to StartSample, not at a copy, so that object must stay in place
// while the sample runs. One from Find lies in the registry's vector, which a later Add may move:
// add all samples before starting one.
const SampleInfo* g_current = nullptr;

nlohmann::json Vec(Engine::Vector3 v) { return nlohmann::json::array({v.x, v.y, v.z}); }
}  // namespace

SampleRegistry& SampleRegistry::Get() {
  static SampleRegistry s;
  return s;
}

void SampleRegistry::Add(SampleInfo info) {
  if (info.name.empty()) throw std::invalid_argument("a sample needs a name");
  if (!info.buildScene || !info.dump) throw std::invalid_argument("sample " + info.name + " needs a scene and a dump function");
  if (Find(info.name)) throw std::invalid_argument("sample " + info.name + " is registered twice");
  m_samples.push_back(std::move(info));
}

const SampleInfo* SampleRegistry::Find(const std::string& name) const {
  for (const SampleInfo& s : m_samples)
    if (s.name == name) return &s;
  return nullptr;
}

std::string SampleRegistry::ListText() const {
  std::string out;
  for (const SampleInfo& s : m_samples) {
    char line[256];
    std::snprintf(line, sizeof line, "  %-14s %s\n", s.name.c_str(), s.description.c_str());
    out += line;
  }
  return out;
}

const SampleInfo* CurrentSample() { return g_current; }

void StartSample(const SampleInfo& info) {
  g_current = &info;
  Engine::SceneManager::BuildSceneAsync("sample " + info.name, [&info] {
    info.buildScene();
    CreateHud();
  });
}

nlohmann::json CurrentFigures() {
  nlohmann::json figures = nlohmann::json::object();
  if (g_current) g_current->dump(figures);
  return figures;
}

nlohmann::json DumpSample(const SampleInfo& info) {
  nlohmann::json objects = nlohmann::json::array();
  for (Engine::GameObject* go : Engine::World::Get().Objects()) {
    if (go->name().empty()) continue;
    objects.push_back({{"name", go->name()}, {"position", Vec(go->transform()->position())}, {"active", go->activeInHierarchy()}});
  }
  nlohmann::json figures = nlohmann::json::object();
  info.dump(figures);
  return {{"sample", info.name},
          {"frame", Engine::Time::frameCount()},
          {"time", Engine::Time::time()},
          {"objects", std::move(objects)},
          {"figures", std::move(figures)}};
}

bool WriteSampleDump(const std::filesystem::path& file, const SampleInfo& info) {
  // The error code keeps create_directories from throwing. A folder that could not be made shows
  // up as a failed open, and the check after the flush catches that and write errors alike.
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file);
  out << DumpSample(info).dump(2) << "\n";
  if (!out.flush()) {
    Engine::Log::Error("dump ", file.string(), ": cannot write it");
    return false;
  }
  return true;
}

}  // namespace Millrace::Samples
