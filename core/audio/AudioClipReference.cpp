/*
 * Turns clip names from assets into shared, loaded clips and back into names. The serializer's
 * Read hands a name to the library, which answers from its cache or checks the name, finds the WAV
 * file and loads it. The cache belongs to one asset root and is emptied when the root's generation
 * changes.
 */
#include "core/audio/AudioClipReference.h"

#include <map>

#include "engine/base/asset_root.h"
#include "engine/object/type_registry.h"

namespace TQAudio {
namespace {

struct Library {
  uint64_t rootGeneration = Engine::AssetRootGeneration();  // of the root the clips were read from
  std::map<std::string, std::shared_ptr<const Engine::AudioClip>> clips;
};

// Go through this function rather than keeping the reference: the check for a changed root happens
// only here.
Library& Lib() {
  static Library lib;
  if (lib.rootGeneration != Engine::AssetRootGeneration()) {
    lib.rootGeneration = Engine::AssetRootGeneration();
    lib.clips.clear();
  }
  return lib;
}

// Names come from assets: keep them inside the folder.
bool IsPlainName(const std::string& name) {
  if (name.empty()) return false;
  const std::filesystem::path p(name);
  if (p.is_absolute() || p.has_root_name()) return false;
  for (const auto& part : p)
    if (part == ".." || part == ".") return false;
  return true;
}

}  // namespace

void AudioClipReference::Reflect(Engine::TypeBuilder<AudioClipReference>& t) {
  t.Field("audioClip", &AudioClipReference::audioClip).Field("volume", &AudioClipReference::volume);
}

// The choice is made for the whole folder: once the installed one exists, a clip missing from it
// is not sought in the other.
std::filesystem::path AudioClipLibrary::Folder() {
  const std::filesystem::path installed = Engine::AssetRoot() / "audio";
  std::error_code ec;
  return std::filesystem::is_directory(installed, ec) ? installed : std::filesystem::path(MILLRACE_AUDIO_CLIP_DIR);
}

std::shared_ptr<const Engine::AudioClip> AudioClipLibrary::Load(const std::string& name) {
  Library& lib = Lib();
  // Looking up before checking the name is sound, as only names that passed the check are ever
  // stored.
  if (auto it = lib.clips.find(name); it != lib.clips.end()) return it->second;
  if (!IsPlainName(name)) throw Engine::AudioClipError("audio clip '" + name + "': not a clip name inside the clip folder");
  const std::filesystem::path file = Folder() / (name + ".wav");
  std::error_code ec;
  // With the error code a failed file query counts as no file and gives an AudioClipError, the
  // kind Read catches.
  if (!std::filesystem::is_regular_file(file, ec)) {
    throw Engine::AudioClipError("audio clip '" + name + "': no file " + file.string());
  }
  std::shared_ptr<const Engine::AudioClip> clip = Engine::AudioClip::Load(file);
  // Reached only after a successful load, so a failed name is tried again next time.
  lib.clips.emplace(name, clip);
  return clip;
}

// Clips still held by references live on; a later Load of the same name makes a new object.
void AudioClipLibrary::Clear() { Lib().clips.clear(); }

}  // namespace TQAudio

namespace Engine {

void Serializer<std::shared_ptr<const AudioClip>>::Read(const Json& v, std::shared_ptr<const AudioClip>& out, ReadContext&) {
  // Cleared first, so a bad value leaves no earlier clip behind.
  out.reset();
  if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) return;
  detail::Expect(v.is_string(), "an audio clip name", v);
  try {
    out = TQAudio::AudioClipLibrary::Load(v.get<std::string>());
  } catch (const AudioClipError& e) {
    throw FieldError(e.what());
  }
}

Json Serializer<std::shared_ptr<const AudioClip>>::Write(const std::shared_ptr<const AudioClip>& clip, WriteContext&) {
  return clip ? Json(clip->Name()) : Json(nullptr);
}

}  // namespace Engine
