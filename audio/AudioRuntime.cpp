/*
 * Owns the one running audio system and ties it to the application's frame loop. Start publishes
 * the runtime that System hands out, EndFrame advances it, and Shutdown takes it away.
 */
#include "audio/AudioRuntime.h"

#include <memory>

#include "engine/base/time.h"

namespace TQAudio {
namespace {

std::unique_ptr<AudioRuntime>& Running() {
  static std::unique_ptr<AudioRuntime> runtime;
  return runtime;
}

}  // namespace

Engine::AudioSystem& AudioRuntime::Start(const Engine::AudioOutputSettings& settings) {
  Shutdown();
  std::unique_ptr<AudioRuntime> runtime(new AudioRuntime());
  // Opened before the runtime is published, so a throw here leaves no runtime behind.
  runtime->m_system.OpenOutput(settings);
  Engine::Application::Get().AddSystem(runtime.get());
  Running() = std::move(runtime);
  return Running()->m_system;
}

Engine::AudioSystem* AudioRuntime::System() { return Running() ? &Running()->m_system : nullptr; }

void AudioRuntime::Shutdown() {
  if (!Running()) return;
  // Has to leave the loop before it is destroyed, because the application was given a plain
  // pointer.
  Engine::Application::Get().RemoveSystem(Running().get());
  Running().reset();
}

void AudioRuntime::EndFrame() {
  // The game's sound stops with its clock while the application is paused or unfocused.
  m_system.SetSuspended(Engine::Application::isSuspended());
  m_system.Update(static_cast<double>(Engine::Time::unscaledDeltaTime()));
}

void AudioRuntime::OnQuit() {
  if (auto* file = dynamic_cast<Engine::WavFileAudioDevice*>(&m_system.Output())) file->Close();
}

}  // namespace TQAudio
