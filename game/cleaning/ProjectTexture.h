#pragma once
// The splat projector: after the frame's updates it hands the dirty object's materials the
// matrix from world space into its own space and 1 / its scale, under names set per instance.

#include <string>

#include "engine/base/math.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"

class ProjectTexture : public Engine::Behaviour {
 public:
  float m_scale = 1.0f;
  std::string m_matrixName;
  std::string m_scaleName;

  void LateUpdate() override;
  /// World space into this object's space: its inverse rotation after the move by minus its position.
  Engine::Matrix4x4 WorldToProjector() const;

  static void Reflect(Engine::TypeBuilder<ProjectTexture>& t);
};
