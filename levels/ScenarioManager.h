#pragma once
// Deprecated: the framework's former scenario manager, kept as an empty singleton.

#include "core/MonoSingleton.h"

namespace TQGameplayDeprecated {

class ScenarioManager : public TQCore::Utils::MonoSingleton<ScenarioManager> {
 public:
  void Init() override {}
};

}  // namespace TQGameplayDeprecated
