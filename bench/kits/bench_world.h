#pragma once
// A clean engine on the fixed clock for the kit benchmarks.

#include <memory>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/loop/application.h"
#include "engine/object/world.h"
#include "engine/scene/scene_manager.h"

namespace KitBench {

inline void ResetWorld() {
  Engine::Log::SetLevel(Engine::LogLevel::Warning);
  Engine::SceneManager::Reset();
  Engine::Application::Get().Reset();
  Engine::Application::Get().SetClock(std::make_unique<Engine::FixedClock>(60.0));
  Engine::Time::Reset();
}

}  // namespace KitBench
