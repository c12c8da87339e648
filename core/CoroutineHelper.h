#pragma once
// The shared host of routines that belong to no particular object.

#include "core/MonoSingleton.h"

namespace TQCore::Utils {

class CoroutineHelper : public MonoSingleton<CoroutineHelper> {
 public:
  void Init() override {}
  Engine::RoutineHandle Run(Engine::Routine routine) { return StartCoroutine(std::move(routine)); }
  void Stop(const Engine::RoutineHandle& routine) { StopCoroutine(routine); }
};

}  // namespace TQCore::Utils
