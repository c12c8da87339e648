/*
 * Finds assets by path below the asset root's Resources folder, builds them and shares one
 * instance per path through a cache. Load tries ".json" first, then the registered extensions;
 * LoadJsonAsset picks a builder from the document's "type", and ReadScriptable fills plain data
 * assets through ReadFields, whose context leads back into Load for referenced assets. Failures
 * inside a loader are thrown as exceptions, and Load turns them into a log line and null. Reload
 * builds a fresh copy first and only then touches the cached asset. All of it shares the State
 * behind S().
 */
#include "engine/scene/resources.h"

#include <fstream>
#include <typeinfo>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "engine/base/log.h"
#include "engine/object/type_registry.h"
#include "engine/scene/prefab.h"
#include "engine/base/asset_root.h"

namespace Engine {

namespace {
// Registrations (loaders, jsonTypes) outlive a change of asset root; cache and reported describe
// files under one root and are dropped with it.
struct State {
  uint64_t rootGeneration = AssetRootGeneration();  // of the root the cache was filled from
  // Kept in registration order, which is the order Load tries the extensions in.
  std::vector<std::pair<std::string, Resources::Loader>> loaders;
  std::map<std::string, std::shared_ptr<Asset>> cache;
  std::map<std::string, Resources::JsonReader> jsonTypes;
  // A broken asset is tried again at each load (it may be mended meanwhile) but reported once.
  std::set<std::string> reported;
};

State& S() {
  static State s;
  // Compared on each access, so nothing has to announce a root change: the next call that reaches
  // the state starts with an empty cache.
  if (s.rootGeneration != AssetRootGeneration()) {
    s.rootGeneration = AssetRootGeneration();
    s.cache.clear();
    s.reported.clear();
  }
  return s;
}

void ReportOnce(std::string message) {
  // The whole message is the key, so a file that breaks in a different way is logged again.
  if (S().reported.insert(message).second) Log::Error(message);
}

std::shared_ptr<Asset> LoadJsonAsset(const std::filesystem::path& file) {
  Json doc = Resources::ReadJsonFile(file);
  if (!doc.is_object() || !doc.contains("type") || !doc["type"].is_string())
    throw AssetError(file.string() + ": missing \"type\" (a string naming the asset type)");
  std::string type = doc["type"].get<std::string>();
  // "Prefab" is matched before the registered readers, so RegisterJsonType cannot override it.
  // Names found in neither place fall through to the type registry.
  if (type == "Prefab") return Prefab::FromJson(std::move(doc), file.string());
  if (auto it = S().jsonTypes.find(type); it != S().jsonTypes.end()) return it->second(doc, file.string());
  return Resources::ReadScriptable(doc, file.string());
}
}  // namespace

void Resources::RegisterLoader(const std::string& extension, Loader loader) {
  // Registering an extension again swaps its loader but keeps its place in the search order.
  for (auto& [ext, l] : S().loaders)
    if (ext == extension) { l = std::move(loader); return; }
  S().loaders.emplace_back(extension, std::move(loader));
}

void Resources::RegisterJsonType(const std::string& typeName, JsonReader reader) { S().jsonTypes[typeName] = std::move(reader); }

Json Resources::ReadJsonFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw AssetError(file.string() + ": cannot be opened");
  std::stringstream ss;
  // An empty file leaves an empty string here, which the parser rejects, so it ends as an
  // AssetError too.
  ss << in.rdbuf();
  try {
    return Json::parse(ss.str());
  } catch (const Json::parse_error& e) {
    throw AssetError(file.string() + ": not valid JSON: " + e.what());
  }
}

namespace {
// Reads the fields the document names into `asset`, whose type is `info`.
void ReadFields(const Json& doc, const std::string& file, const TypeInfo& info, ScriptableAsset& asset) {
  ReadContext ctx = Resources::AssetContext();
  // The field readers take an untyped object pointer; info.self derives it from the base class
  // reference.
  void* self = info.self(&asset);
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it.key() == "type") continue;
    const FieldInfo* f = info.FindField(it.key());
    // An unknown key is an error, not skipped, so a misspelled field name is noticed. Fields the
    // document leaves out keep the value the asset already has.
    if (!f) throw AssetError(file + ": " + info.name + ": unknown field '" + it.key() + "'");
    try {
      f->read(self, it.value(), ctx);
    } catch (const FieldError& e) {
      throw AssetError(file + ": " + info.name + ": field '" + it.key() + "': " + e.what());
    }
  }
  // Runs after the last field is set, and again when Reload reads into an asset already in use.
  asset.OnLoaded();
}
}  // namespace

std::shared_ptr<ScriptableAsset> Resources::ReadScriptable(const Json& doc, const std::string& file) {
  std::string type = doc.value("type", std::string());
  const TypeInfo* info = TypeRegistry::Get().Find(type);
  // A type that is registered but has no createAsset is refused with the same message as an
  // unknown one.
  if (!info || !info->createAsset) throw AssetError(file + ": unknown asset type '" + type + "'");
  std::shared_ptr<ScriptableAsset> asset = info->createAsset();
  ReadFields(doc, file, *info, *asset);
  return asset;
}

std::shared_ptr<Asset> Resources::Load(const std::string& path) {
  State& s = S();
  if (auto it = s.cache.find(path); it != s.cache.end()) return it->second;
  std::filesystem::path base = AssetRoot() / "Resources" / path;
  // A copy, so a loader that registers another one while it runs does not disturb this loop.
  std::vector<std::pair<std::string, Loader>> all{{".json", LoadJsonAsset}};
  all.insert(all.end(), s.loaders.begin(), s.loaders.end());
  for (const auto& [ext, loader] : all) {
    std::filesystem::path file = base;
    // Appends to the name instead of replacing an extension: "Icons/a.b" becomes "Icons/a.b.png".
    file += ext;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    try {
      std::shared_ptr<Asset> a = loader(file);
      // A null result passes the search on to the next extension, while an exception ends it.
      if (!a) continue;
      a->SetPath(path);
      s.cache[path] = a;
      // Cached first: a template that refers back to itself finds itself while it is checked.
      if (const auto* prefab = dynamic_cast<const Prefab*>(a.get())) {
        try {
          prefab->Check();
        } catch (...) {
          // Without this the next Load would return the prefab that failed its check from the
          // cache.
          s.cache.erase(path);
          throw;
        }
      }
      return a;
    } catch (const AssetError& e) {
      ReportOnce(e.what());
      return nullptr;
    } catch (const std::exception& e) {
      ReportOnce(file.string() + ": " + e.what());
      return nullptr;
    }
  }
  return nullptr;
}

// Looks for a file without reading it, so a malformed asset exists here although Load gives null
// for it.
bool Resources::Exists(const std::string& path) {
  if (S().cache.count(path)) return true;
  std::filesystem::path base = AssetRoot() / "Resources" / path;
  std::error_code ec;
  if (std::filesystem::is_regular_file(std::filesystem::path(base) += ".json", ec)) return true;
  for (const auto& [ext, l] : S().loaders)
    if (std::filesystem::is_regular_file(std::filesystem::path(base) += ext, ec)) return true;
  return false;
}

std::vector<std::string> Resources::ListFolder(const std::string& folder) {
  std::vector<std::string> out;
  std::filesystem::path dir = AssetRoot() / "Resources" / folder;
  std::error_code ec;
  // With the error code, a missing folder gives an empty list instead of an exception.
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    if (!e.is_regular_file(ec)) continue;
    std::string stem = e.path().stem().string();
    out.push_back(folder.empty() ? stem : folder + "/" + stem);
  }
  std::sort(out.begin(), out.end());
  // Files that differ only in extension share one path: a.json and a.png in "Icons" both give
  // "Icons/a". unique drops neighbours only, hence the sort before it.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::string Resources::Reload(const std::string& path) {
  State& s = S();
  auto it = s.cache.find(path);
  if (it == s.cache.end()) return {};
  std::filesystem::path file = AssetRoot() / "Resources" / path;
  file += ".json";
  std::error_code ec;
  // Only JSON assets are read again here; images have their own caches.
  if (!std::filesystem::is_regular_file(file, ec)) return {};
  try {
    // Built apart from the cache, so a file that fails to parse or to pass Check throws before the
    // loaded asset is changed.
    std::shared_ptr<Asset> fresh = LoadJsonAsset(file);
    auto* newPrefab = dynamic_cast<Prefab*>(fresh.get());
    if (newPrefab) newPrefab->Check();
    auto* oldPrefab = dynamic_cast<Prefab*>(it->second.get());
    auto* oldData = dynamic_cast<ScriptableAsset*>(it->second.get());
    auto* newData = dynamic_cast<ScriptableAsset*>(fresh.get());
    if (oldPrefab && newPrefab) {
      oldPrefab->ReplaceWith(*newPrefab);
    } else if (oldData && newData && typeid(*oldData) == typeid(*newData)) {
      // The fresh copy showed the file is sound; reading it into the loaded asset keeps every
      // holder of it (a configuration's singleton, a component's reference) up to date.
      const Json doc = ReadJsonFile(file);
      ReadFields(doc, file.string(), *TypeRegistry::Get().Find(doc["type"].get<std::string>()), *oldData);
    } else {
      fresh->SetPath(path);
      // Existing holders keep the old object; only later loads get this one.
      it->second = std::move(fresh);
    }
    // After a good reload, problems that are still there are logged once more.
    s.reported.clear();
    return {};
  } catch (const std::exception& e) {
    return e.what();
  }
}

void Resources::UnloadAll() {
  // Drops the cache's references only; an asset held elsewhere lives on, and a later Load builds a
  // separate one.
  S().cache.clear();
  S().reported.clear();
}

ReadContext Resources::AssetContext() {
  ReadContext ctx;
  // A referenced asset that fails to load reaches the field reader as null, already logged by
  // Load.
  ctx.loadAsset = [](const std::string& p) { return Load(p); };
  return ctx;
}

}  // namespace Engine
