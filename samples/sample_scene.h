#pragma once
// What most samples' scenes are made of: a camera, lit shapes, the point under the pointer on
// a plane, and the heads-up text that shows the sample's figures.

#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/math.h"
#include "engine/object/game_object.h"

namespace Millrace::Samples {

/// The main camera at `position`, looking at `target`.
Engine::GameObject* CreateCamera(Engine::Vector3 position, Engine::Vector3 target, Engine::Color background);

enum class Shape { Cube, Sphere };
/// A lit shape of its own colour.
Engine::GameObject* CreateShape(const std::string& name, Shape shape, Engine::Color color, Engine::Vector3 position,
                                float size = 1.0f);
/// Sets a shape's own colour (no effect on an object without a mesh renderer).
void SetShapeColor(Engine::GameObject* go, Engine::Color color);

/// Where the pointer's ray from the main camera meets the plane through `origin` with
/// `normal`; none when there is no camera or the ray runs along the plane or away from it.
std::optional<Engine::Vector3> PointerOnPlane(Engine::Vector3 origin, Engine::Vector3 normal);

/// The figures as the heads-up text shows them: one "key: value" line each, numbers with up
/// to three decimals.
std::string FiguresText(const nlohmann::json& figures);
/// The canvas "SampleHud" with the text "SampleFigures" in the top left, refreshed every frame.
void CreateHud();

}  // namespace Millrace::Samples
