#pragma once
// Plays a video file into a texture on the engine's clock: Play, Pause and Stop, a playback
// speed (0 holds the picture), looping. The file is named relative to the video folder
// (the Videos folder of the assets root) and must stay inside it.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/gpu/texture.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"
#include "engine/video/video_decoder.h"

namespace Engine {

class VideoPlayer : public Behaviour {
 public:
  static void Reflect(Engine::TypeBuilder<VideoPlayer>& t);
  std::string url;  // relative to VideoRoot()
  bool isLooping = false;

  /// The Videos folder of the assets root.
  static std::filesystem::path VideoRoot();

  /// Opens the video on first use (a failure is logged and nothing plays) and plays it.
  void Play();
  void Pause() { m_playing = false; }
  /// Stops and goes back to the first frame.
  void Stop();
  bool isPlaying() const { return m_playing; }
  bool isPrepared() const { return m_decoder != nullptr; }
  /// Why the video could not be opened; empty while it could (or was not tried).
  const std::string& failure() const { return m_failure; }
  float playbackSpeed() const { return m_playbackSpeed; }
  /// Negative speeds are taken as 0.
  void SetPlaybackSpeed(float speed) { m_playbackSpeed = speed < 0.0f ? 0.0f : speed; }
  /// Seconds into the video.
  double time() const { return m_time; }
  /// Frames shown since the last Play from the start.
  int64_t frame() const { return m_frame; }
  /// The picture, made when the video opens; null before.
  const std::shared_ptr<Texture2D>& texture() const { return m_texture; }

  void Update() override;

 private:
  bool Prepare();
  /// False at the end of a video that does not loop (playing then stops).
  bool DecodeNextFrame();
  void Upload();
  std::unique_ptr<VideoDecoder> m_decoder;
  std::shared_ptr<Texture2D> m_texture;
  std::vector<Color32> m_pixels;
  double m_time = 0.0;
  double m_nextFrameAt = 0.0;
  int64_t m_frame = 0;
  float m_playbackSpeed = 1.0f;
  bool m_playing = false;
  bool m_failed = false;
  std::string m_failure;
};

}  // namespace Engine
