#pragma once

#include <optional>

#include "engine/base/math.h"
#include "engine/object/game_object.h"

namespace Millrace {

/// Centre of a UI element's rectangle in screen pixels; none for objects without one.
std::optional<Engine::Vector2> UiCentre(Engine::GameObject* go);

}  // namespace Millrace
