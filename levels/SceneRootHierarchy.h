#pragma once
// Marks the hierarchy of a stage scene; no data or behaviour.

#include "engine/object/behaviour.h"

namespace TQGameplay {

class SceneRootHierarchy : public Engine::Behaviour {};

}  // namespace TQGameplay
