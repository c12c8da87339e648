#pragma once
// Shows one model as the first child of its object and swaps it for another template.

#include <memory>

#include "engine/base/event.h"
#include "engine/object/behaviour.h"
#include "engine/object/type_registry_fwd.h"
#include "engine/scene/prefab.h"

namespace TQGameplay {

class ModelSwapper : public Engine::Behaviour {
 public:
  /// Raised after a new model was created.
  Engine::Event<> ModelUpdatedEvent;

  /// Replaces the first child by an instance of `model`. False when `model` is already the
  /// current template (unless forced) or is null; in the null case the old model is gone.
  bool UpdateModel(const std::shared_ptr<Engine::Prefab>& model, bool force);
  /// UpdateModel with the current template, forced.
  void RefreshModel();

  const std::shared_ptr<Engine::Prefab>& CurrentModel() const { return m_currentModel; }
  /// The first child object; null without children.
  Engine::GameObject* ModelInstance() const;
  /// The third child object; null with fewer than three children.
  Engine::GameObject* ShootingModelInstance() const;

  static void Reflect(Engine::TypeBuilder<ModelSwapper>& t);

 private:
  std::shared_ptr<Engine::Prefab> m_currentModel;
};

}  // namespace TQGameplay
