/*
 * Carries settled batches of changed files into the loaded shaders, images and assets, and checks
 * scene files. PollEvents feeds the watcher's paths to the batch and hands a finished one to
 * Apply, which sorts it with PlanReload and runs the four reload steps. Each step calls Report on
 * failure and Clear on success, both keyed by file in m_errors, which Errors, Dump and the error
 * panel draw on. PollEvents does nothing until Start has succeeded.
 */
#include "devtools/watch/LiveReload.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>

#include "devtools/watch/ErrorPanel.h"
#include "engine/base/asset_root.h"
#include "engine/base/log.h"
#include "engine/gpu/compute.h"
#include "engine/gpu/image_decode.h"
#include "engine/gpu/shader.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/prefab.h"
#include "engine/scene/resources.h"
#include "engine/ui/image.h"
#include "ui/ScreenManager.h"

namespace TQTools {

namespace {

// A steady clock keeps changes to the system time from stretching or cutting the quiet time.
double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string RootText() { return Engine::AssetRoot().string(); }

// Brings differently spelled or linked paths to one form so they can be compared; the path is kept
// as given when it cannot be resolved.
std::filesystem::path Canonical(const std::filesystem::path& p) {
  std::error_code ec;
  std::filesystem::path c = std::filesystem::weakly_canonical(p, ec);
  return ec ? p : c;
}

// Whether the template at `path` is one of `changed` or names one, itself or through the
// templates it names.
bool TemplateUses(const std::string& path, const std::set<std::string>& changed, std::set<std::string>& seen) {
  if (changed.contains(path)) return true;
  // Ends cycles such as A naming B and B naming A. Answering false on a second visit loses
  // nothing, since a match found on the first visit already ends the search.
  if (!seen.insert(path).second) return false;
  auto prefab = Engine::Resources::Load<Engine::Prefab>(path);
  if (!prefab) return false;
  bool uses = false;
  std::function<void(const Engine::Json&)> walk = [&](const Engine::Json& j) {
    if (uses) return;
    if (j.is_string()) {
      const std::string& s = j.get_ref<const std::string&>();
      // Any string can match a changed path directly, but only those starting with "Prefabs/" are
      // loaded and searched in turn.
      uses = changed.contains(s) || (s.rfind("Prefabs/", 0) == 0 && TemplateUses(s, changed, seen));
    } else if (j.is_structured()) {
      for (const auto& item : j) walk(item);
    }
  };
  walk(prefab->root());
  return uses;
}

}  // namespace

std::string RelativeToRoot(std::string message, const std::string& root) {
  // The closing slash keeps a root of "/data/assets" from matching inside "/data/assets2/a.json".
  const std::string prefix = root.ends_with('/') ? root : root + "/";
  for (size_t at; (at = message.find(prefix)) != std::string::npos;) message.erase(at, prefix.size());
  return message;
}

std::string ShaderErrorLine(const std::string& message, const std::string& root) {
  const std::string text = RelativeToRoot(message, root);
  // Mesa's "FILE:LINE(COLUMN): error: ..." once the source numbers are named.
  static const std::regex location(R"(([^\s:]+):(\d+)\(\d+\):\s*(error:[^\n]*))");
  std::smatch m;
  // "shaders/a.glsl:12(5): error: bad token" becomes "shaders/a.glsl:12: error: bad token"; the
  // column is dropped.
  if (std::regex_search(text, m, location)) return m[1].str() + ":" + m[2].str() + ": " + m[3].str();
  return text.substr(0, text.find('\n'));
}

namespace {
LiveReload* s_active = nullptr;  // the one that watches
}  // namespace

LiveReload::~LiveReload() {
  // Another instance may have started since and taken the slot, so only the current holder empties
  // it.
  if (s_active == this) s_active = nullptr;
}

LiveReload* LiveReload::Active() { return s_active; }

nlohmann::json LiveReload::DumpState() {
  return s_active ? s_active->Dump() : nlohmann::json{{"enabled", false}, {"reloads", 0}, {"errors", nlohmann::json::array()}};
}

std::string LiveReload::Start() {
  std::string error = m_watcher.Open(Engine::AssetRoot());
  m_watching = error.empty();
  if (!m_watching) return error;
  s_active = this;
  Engine::Log::Info("live reload: watching ", RootText());
  return {};
}

void LiveReload::PollEvents() {
  if (!m_watching) return;
  // One time serves both calls, so a change read in this poll has waited 0 seconds and its batch
  // goes out in a later one. Changes at 10.0 and 10.15 are released together by the first poll
  // after about 10.35.
  const double now = Now();
  for (const std::string& path : m_watcher.Poll()) m_batch.Add(path, now);
  std::vector<std::string> ready = m_batch.TakeIfQuiet(now);
  if (!ready.empty()) Apply(ready);
}

void LiveReload::ReloadNow() {
  // Drains the watcher first so that a file saved just before the call is included.
  for (const std::string& path : m_watcher.Poll()) m_batch.Add(path, Now());
  Apply(m_batch.TakeAll());
}

std::vector<std::string> LiveReload::Errors() const {
  std::vector<std::string> out;
  for (const auto& [file, message] : m_errors) out.push_back(message);
  return out;
}

nlohmann::json LiveReload::Dump() const {
  return {{"enabled", m_watching}, {"reloads", m_reloads}, {"errors", nlohmann::json(Errors())}};
}

void LiveReload::Apply(const std::vector<std::string>& changed) {
  const ReloadPlan plan = PlanReload(changed);
  if (plan.empty()) return;
  bool any = ReloadShaders(plan.shaderFiles);
  // With |= the call on the right runs whatever the earlier result was; a short-circuiting ||
  // would skip the later kinds once one had reloaded.
  any |= ReloadImages(plan.images);
  any |= ReloadAssets(plan.assets);
  any |= CheckScenes(plan.scenes);
  // Counts batches, not files: five files reloaded together add one, and a batch in which nothing
  // reloaded adds none.
  if (any) ++m_reloads;
  ShowErrors();
}

bool LiveReload::ReloadShaders(const std::vector<std::string>& files) {
  if (files.empty()) return false;
  std::set<std::filesystem::path> changed;
  for (const std::string& f : files) changed.insert(Canonical(Engine::AssetRoot() / f));
  bool any = false;
  // Rebuilds one shader or compute shader that reads a changed file; `key` names its own file.
  auto reload = [&](const auto& shader, const std::string& key) {
    const std::vector<std::string>& sources = shader->sourceFiles();
    // An edited include is found here too, through the source list of each shader that reads it.
    if (std::none_of(sources.begin(), sources.end(), [&](const std::string& s) { return changed.contains(Canonical(s)); }))
      return;
    try {
      shader->Reload();
      Engine::Log::Info("live reload: ", key, " recompiled");
      Clear(key);
      any = true;
    } catch (const Engine::ShaderError& e) {
      // Catching per shader lets the others in the batch still recompile.
      Report(key, ShaderErrorLine(e.what(), RootText()));
    }
  };
  for (const auto& shader : Engine::Shader::Loaded()) reload(shader, "shaders/" + shader->name() + ".glsl");
  for (const auto& compute : Engine::ComputeShader::Loaded()) reload(compute, "shaders/" + compute->path());
  return any;
}

bool LiveReload::ReloadImages(const std::vector<std::string>& files) {
  bool any = false;
  for (const std::string& f : files) {
    try {
      // Both caches are asked before the results are combined, because one file may be in use by
      // each of them.
      const bool texture = Engine::TextureCache::Reload(f);
      const bool ui = Engine::UiImages::Reload(f);
      if (texture || ui) Engine::Log::Info("live reload: image ", f, " decoded again");
      Clear(f);
      any |= texture || ui;
    } catch (const Engine::ImageDecodeError& e) {
      Report(f, f + ": " + e.what());
    }
  }
  return any;
}

bool LiveReload::ReloadAssets(const std::vector<std::string>& paths) {
  std::set<std::string> reloaded;
  for (const std::string& path : paths) {
    const std::string file = "Resources/" + path + ".json";
    const std::string error = Engine::Resources::Reload(path);
    if (!error.empty()) {
      Report(file, RelativeToRoot(error, RootText()));
      continue;
    }
    Clear(file);
    reloaded.insert(path);
  }
  // Screens are rebuilt after the whole loop, once per batch, so they see all the assets that were
  // read again.
  if (reloaded.empty()) return false;
  int screens = 0;
  if (TQUserInterface::ScreenManager::Exist()) {
    screens = TQUserInterface::ScreenManager::Instance()->RebuildScreens([&reloaded](const std::string& screen) {
      // Each screen needs its own set: a template visited for an earlier screen would otherwise
      // count as already searched and give false.
      std::set<std::string> seen;
      return TemplateUses(screen, reloaded, seen);
    });
  }
  Engine::Log::Info("live reload: ", reloaded.size(), " asset", reloaded.size() == 1 ? "" : "s", " read again, ", screens,
                    " screen", screens == 1 ? "" : "s", " rebuilt");
  return true;
}

bool LiveReload::CheckScenes(const std::vector<std::string>& files) {
  bool any = false;
  for (const std::string& f : files) {
    try {
      // The parsed result is dropped; the call is made for the exception it throws on a bad file.
      Engine::Resources::ReadJsonFile(Engine::AssetRoot() / f);
      Clear(f);
      Engine::Log::Info("live reload: ", f, " changed; it is read when the scene next loads");
      any = true;
    } catch (const std::exception& e) {
      Report(f, RelativeToRoot(e.what(), RootText()));
    }
  }
  return any;
}

void LiveReload::Report(const std::string& file, const std::string& message) {
  auto [it, fresh] = m_errors.try_emplace(file, message);
  // The same error from a repeated save is logged once; a different message replaces the old one
  // and is logged.
  if (!fresh && it->second == message) return;
  it->second = message;
  Engine::Log::Error("live reload: ", message, " (the loaded one is kept)");
}

void LiveReload::Clear(const std::string& file) {
  // erase returns 0 when the file had no error, so ordinary reloads log nothing here.
  if (m_errors.erase(file)) Engine::Log::Info("live reload: ", file, " is fine again");
}

void LiveReload::ShowErrors() const { ErrorPanel::Show(Errors()); }

}  // namespace TQTools
