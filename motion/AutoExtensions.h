#pragma once
// The transitions of CoroutineUtils, already started on the shared routine host (so they
// outlive the object that asked for them). Each returns the routine's handle.

#include "core/CoroutineHelper.h"
#include "motion/CoroutineUtils.h"

namespace TQGameplay::AutoExtensions {

inline Engine::RoutineHandle Run(Engine::Routine r) {
  auto* host = TQCore::Utils::CoroutineHelper::Instance();
  return host ? host->Run(std::move(r)) : Engine::RoutineHandle{};
}

template <typename... A> Engine::RoutineHandle AutoMoveTo(Engine::Transform* t, A&&... a) {
  return Run(CoroutineUtils::MoveTo(t, std::forward<A>(a)...));
}
template <typename... A> Engine::RoutineHandle AutoMoveToLocal(Engine::Transform* t, A&&... a) {
  return Run(CoroutineUtils::MoveToLocal(t, std::forward<A>(a)...));
}
template <typename... A> Engine::RoutineHandle AutoScaleTo(Engine::Transform* t, A&&... a) {
  return Run(CoroutineUtils::ScaleTo(t, std::forward<A>(a)...));
}
template <typename... A> Engine::RoutineHandle AutoRotate(Engine::Transform* t, A&&... a) {
  return Run(CoroutineUtils::Rotate(t, std::forward<A>(a)...));
}
template <typename... A> Engine::RoutineHandle AutoRotateTo(Engine::Transform* t, A&&... a) {
  return Run(CoroutineUtils::RotateTo(t, std::forward<A>(a)...));
}
template <typename... A> Engine::RoutineHandle AutoRotateToLocal(Engine::Transform* t, A&&... a) {
  return Run(CoroutineUtils::RotateToLocal(t, std::forward<A>(a)...));
}
/// A UI graphic's colour (LerpGraphicColour).
template <typename... A> Engine::RoutineHandle AutoLerpColourTo(Engine::Graphic* g, A&&... a) {
  return Run(CoroutineUtils::LerpGraphicColour(g, std::forward<A>(a)...));
}
/// A sprite renderer's colour (LerpSpriteColour).
template <typename... A> Engine::RoutineHandle AutoLerpColourTo(Engine::SpriteRenderer* s, A&&... a) {
  return Run(CoroutineUtils::LerpSpriteColour(s, std::forward<A>(a)...));
}
/// A material's main colour (LerpMaterialColour).
template <typename... A> Engine::RoutineHandle AutoLerpColourTo(std::shared_ptr<Engine::Material> m, A&&... a) {
  return Run(CoroutineUtils::LerpMaterialColour(std::move(m), std::forward<A>(a)...));
}
/// The main colour of a mesh renderer's own material instance (LerpRendererColour).
template <typename... A> Engine::RoutineHandle AutoLerpColourTo(Engine::MeshRenderer* r, A&&... a) {
  return Run(CoroutineUtils::LerpRendererColour(r, std::forward<A>(a)...));
}
/// The alpha of a UI graphic, a canvas group, a material or a mesh renderer (LerpAlpha).
template <typename... A> Engine::RoutineHandle AutoLerpAlphaTo(Engine::Graphic* g, A&&... a) {
  return Run(CoroutineUtils::LerpAlpha(g, std::forward<A>(a)...));
}
template <typename... A> Engine::RoutineHandle AutoLerpAlphaTo(Engine::CanvasGroup* g, A&&... a) {
  return Run(CoroutineUtils::LerpAlpha(g, std::forward<A>(a)...));
}
template <typename... A> Engine::RoutineHandle AutoLerpAlphaTo(std::shared_ptr<Engine::Material> m, A&&... a) {
  return Run(CoroutineUtils::LerpAlpha(std::move(m), std::forward<A>(a)...));
}
template <typename... A> Engine::RoutineHandle AutoLerpAlphaTo(Engine::MeshRenderer* r, A&&... a) {
  return Run(CoroutineUtils::LerpAlpha(r, std::forward<A>(a)...));
}
/// Always scaled time.
inline Engine::RoutineHandle AutoLerpTo(float startValue, float endValue, float duration, CoroutineUtils::FloatCallback valueChanged,
                                        CoroutineUtils::Callback finished = {}, TQEase::Type type = TQEase::Type::LINEAR,
                                        bool clamp = true) {
  return Run(CoroutineUtils::LerpFloat(startValue, endValue, duration, std::move(valueChanged), std::move(finished), type, clamp, false));
}

}  // namespace TQGameplay::AutoExtensions
