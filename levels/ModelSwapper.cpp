/*
 * Swaps the model shown under an object: the old first child is destroyed, the new template is
 * instantiated in its place, and listeners are told last, when ModelInstance already returns the
 * new object. The template is remembered so that a refresh can rebuild it.
 */
#include "levels/ModelSwapper.h"

#include "engine/object/type_registry.h"
#include "engine/object/world.h"

namespace TQGameplay {

bool ModelSwapper::UpdateModel(const std::shared_ptr<Engine::Prefab>& model, bool force) {
  if (!force && model == m_currentModel) return false;
  m_currentModel = model;
  if (Engine::GameObject* old = ModelInstance()) Engine::DestroyImmediate(old);
  if (!model) return false;
  Engine::GameObject* instance = Engine::Instantiate(*model, transform());
  if (!instance) return false;
  instance->transform()->SetLocalPosition(Engine::Vector3::zero());
  instance->transform()->SetLocalRotation(Engine::Quaternion::identity());
  // The model is the first child: ModelInstance and the next swap must find the new one.
  instance->transform()->SetAsFirstSibling();
  ModelUpdatedEvent.Send();
  return true;
}

void ModelSwapper::RefreshModel() { UpdateModel(m_currentModel, true); }

Engine::GameObject* ModelSwapper::ModelInstance() const {
  return transform()->childCount() > 0 ? transform()->GetChild(0)->gameObject() : nullptr;
}

// Index 2 is the same object before and after a swap: removal turns [model, a, b] into [a, b], and
// moving the new model to the front gives [model, a, b] again.
Engine::GameObject* ModelSwapper::ShootingModelInstance() const {
  return transform()->childCount() > 2 ? transform()->GetChild(2)->gameObject() : nullptr;
}

void ModelSwapper::Reflect(Engine::TypeBuilder<ModelSwapper>& t) {
  t.Field("m_currentModel", &ModelSwapper::m_currentModel);
}

}  // namespace TQGameplay
