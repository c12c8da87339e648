#pragma once
// Places copies of a template along a spline at its first frame: `m_density` copies at
// t = 0, 1/density, ... (never the end), capped at MAX_COPIES; optionally turned to face
// along the spline.

#include <memory>
#include <vector>

#include "engine/object/behaviour.h"
#include "engine/scene/prefab.h"
#include "kits/splines/Spline.h"

namespace TQGameplay {

class SplinePlacer : public Engine::Behaviour {
 public:
  enum class DirectionVector { UP = 0, DOWN = 1, FORWARD = 2, BACKWARD = 3, LEFT = 4, RIGHT = 5 };
  static constexpr int MAX_COPIES = 10000;

  Engine::Ref<Spline> m_spline;
  float m_density = 3.0f;
  std::shared_ptr<Engine::Prefab> m_objectToSpawn;
  bool m_faceDirection = false;
  DirectionVector m_rotationDirection = DirectionVector::UP;

  void Start() override;
  /// The parameters copies go to: i / density for each whole i below density (at most MAX_COPIES).
  static std::vector<float> Parameters(float density);
  /// The placer's axis named by `d` (zero for an unknown value).
  static Engine::Vector3 Axis(const Engine::Transform& t, DirectionVector d);
  const std::vector<Engine::Ref<Engine::GameObject>>& copies() const { return m_copies; }

  static void Reflect(Engine::TypeBuilder<SplinePlacer>& t);

 private:
  std::vector<Engine::Ref<Engine::GameObject>> m_copies;
};

}  // namespace TQGameplay

namespace Engine {
template <> struct EnumNames<TQGameplay::SplinePlacer::DirectionVector> {
  static constexpr bool available = true;
  using D = TQGameplay::SplinePlacer::DirectionVector;
  static constexpr std::array<std::pair<D, const char*>, 6> names{
      {{D::UP, "UP"}, {D::DOWN, "DOWN"}, {D::FORWARD, "FORWARD"}, {D::BACKWARD, "BACKWARD"}, {D::LEFT, "LEFT"}, {D::RIGHT, "RIGHT"}}};
};
}  // namespace Engine
