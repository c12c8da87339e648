#pragma once
// The game's audio system and its place in the frame loop: once per frame, after everything
// that frame played or changed, the system advances by the frame's unscaled time and renders
// what its output wants. The app starts it once at start-up:
//
//   Engine::AudioOutputSettings out;
//   out.headless = options.headless;        // headless: to the file below when set, else null
//   out.filePath = options.audioOutPath;
//   out.fixedFrameRate = options.headless ? options.fps : 0;
//   TQAudio::AudioRuntime::Start(out);
//
// Everything that plays (channels, sources) must be gone before Shutdown.

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_system.h"
#include "engine/loop/application.h"

namespace TQAudio {

class AudioRuntime final : public Engine::EngineSystem {
 public:
  /// Creates the audio system with the game's mixer, opens the output the settings choose
  /// and joins the frame loop; a running one is shut down first. Throws Engine::WavError when
  /// the file device's file cannot be created.
  static Engine::AudioSystem& Start(const Engine::AudioOutputSettings& settings);
  /// The running system; null before Start and after Shutdown.
  static Engine::AudioSystem* System();
  /// Leaves the frame loop and ends the system (a file device's file is finished).
  static void Shutdown();

  void EndFrame() override;
  void OnQuit() override;

 private:
  AudioRuntime() = default;
  Engine::AudioSystem m_system;
};

}  // namespace TQAudio
