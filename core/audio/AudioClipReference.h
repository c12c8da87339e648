#pragma once
// A sound as the game names it: a clip and the clip's own volume factor. In assets a clip is
// written by its name, resolved against the clip library's folder (the game's synthesised
// clips unless set otherwise):
//
//   "ButtonPositive": {"audioClip": "button_click", "volume": 0.8}
//
// A null or empty name is a reference without a clip, which plays nothing.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/object/type_registry_fwd.h"

namespace TQAudio {

struct AudioClipReference {
  std::shared_ptr<const Engine::AudioClip> audioClip;
  float volume = 1.0f;

  static void Reflect(Engine::TypeBuilder<AudioClipReference>& t);
};

/// Clips by name ("coin" is <folder>/coin.wav), each loaded once and shared.
class AudioClipLibrary {
 public:
  /// The folder names are resolved against: the audio folder of the assets root when it has one
  /// (an installed copy carries the synthesised clips there), else the build's synthesised clips.
  static std::filesystem::path Folder();
  /// Throws Engine::AudioClipError naming the clip when the name is not a plain relative
  /// name, when no such file exists or when the file cannot be read.
  static std::shared_ptr<const Engine::AudioClip> Load(const std::string& name);
  /// Forgets every loaded clip (tests).
  static void Clear();
};

}  // namespace TQAudio

namespace Engine {

/// Clips in assets: the clip's name, loaded through TQAudio::AudioClipLibrary.
template <> struct Serializer<std::shared_ptr<const AudioClip>> {
  static void Read(const Json& v, std::shared_ptr<const AudioClip>& out, ReadContext& ctx);
  static Json Write(const std::shared_ptr<const AudioClip>& clip, WriteContext& ctx);
};

}  // namespace Engine
