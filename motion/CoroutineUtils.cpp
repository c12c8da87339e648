/*
 * Drives waits and transitions frame by frame inside coroutines. A form turns its ease choice into
 * a function and awaits a core; the core adds up frame time, maps it through Progress and the ease
 * to a blend factor, writes or reports the blended value and waits a frame, until the duration is
 * used up. The colour and alpha forms reuse the value cores by handing them a callback that writes
 * to the target; that callback and the finish callback share one flag. Each routine keeps its own
 * clock and start values, so two transitions on one target overwrite each other in the order they
 * run.
 */
#include "motion/CoroutineUtils.h"

#include <cmath>
#include <memory>

#include "engine/base/time.h"
#include "engine/gpu/shader.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace TQGameplay {

using Engine::Color;
using Engine::Quaternion;
using Engine::Ref;
using Engine::Routine;
using Engine::Transform;
using Engine::Vector3;
using Engine::WaitForNextFrame;

namespace {

// Elapsed time is the sum of these values, not a difference from a start time. The duration cores
// add it before their first write: with frames of 0.25 and a duration of 1, the first value is the
// one at 0.25, not at 0.
float FrameTime(bool unscaled) { return unscaled ? Engine::Time::unscaledDeltaTime() : Engine::Time::deltaTime(); }
// Applied to the progress and again to the eased result. The second pass cuts a curve that
// overshoots: from 0 to 10, an eased 1.1 gives 10 with clamp and 11 without.
float Clamp01If(bool clamp, float v) { return clamp ? Engine::Mathf::Clamp01(v) : v; }
Vector3 Lerp3(Vector3 a, Vector3 b, float e) { return {a.x + (b.x - a.x) * e, a.y + (b.y - a.y) * e, a.z + (b.z - a.z) * e}; }
Color Lerp4(Color a, Color b, float e) {
  return {a.r + (b.r - a.r) * e, a.g + (b.g - a.g) * e, a.b + (b.b - a.b) * e, a.a + (b.a - a.a) * e};
}
Vector3 Wrapped(Quaternion q) { return q.eulerAngles(); }  // each angle already in 0..360

// The target forms run on the value cores. Once the target is gone nothing more is written
// and the finished callback is dropped.
struct WriterBase {
  // Held by pointer because a writer is copied into the callback it serves: the write callback
  // sets the flag through its copy and the finish callback reads the same bool. With a plain
  // member each copy would have its own.
  std::shared_ptr<bool> gone = std::make_shared<bool>(false);
  // The flag is set by Alive(), that is at a write, so the wrapper reports what the last write
  // found and does not look at the target itself.
  CoroutineUtils::Callback Finished(CoroutineUtils::Callback cb) const {
    // An empty callback must stay empty: a wrapper around it would pass the core's `if (finished)`
    // test and then throw std::bad_function_call.
    if (!cb) return {};
    return [gone = gone, cb = std::move(cb)] {
      if (!*gone) cb();
    };
  }
};

// A component target: a graphic, a sprite renderer, a mesh renderer (whose SetColor resolves
// its own material instance at each write) or a canvas group.
template <typename T>
struct TargetWriter : WriterBase {
  Ref<T> target;
  explicit TargetWriter(T* t) : target(t) {}
  bool Alive() const {
    if (!target) *gone = true;
    return !*gone;
  }
  // Call this only after Alive() returned true in the same step; the target is not tested here.
  // The body is compiled only where it is used, so a canvas group, faded through WriteGroupAlpha,
  // needs no SetColor.
  void Write(Color c) const { target->SetColor(c); }
};

// A material is shared by whoever holds it; it is gone once the last holder lets go.
struct MaterialWriter : WriterBase {
  std::weak_ptr<Engine::Material> target;
  // A null pointer gives a weak pointer that is already expired, so the first attempted write
  // marks the target as gone.
  explicit MaterialWriter(const std::shared_ptr<Engine::Material>& m) : target(m) {}
  bool Alive() const {
    if (target.expired()) *gone = true;
    return !*gone;
  }
  void Write(Color c) const {
    // The lock keeps the material alive for the length of SetColor, even if its last other holder
    // lets go meanwhile.
    if (auto m = target.lock()) m->SetColor(MAIN_COLOUR, c);
  }
  static constexpr const char* MAIN_COLOUR = "_Color";
};

// Supplies the r, g, b that an alpha fade keeps. A missing material, or one without the property,
// counts as white.
Color MainColour(const Engine::Material* m) {
  if (!m || !m->properties().Has(MaterialWriter::MAIN_COLOUR)) return Color::white();
  Engine::Vector4 v = m->properties().GetVector(MaterialWriter::MAIN_COLOUR);
  return {v.x, v.y, v.z, v.w};
}

// Makes the value callback a core calls for a target. The writer is captured by value because the
// routine runs on after the call that made it. The write comes before the report, so a caller who
// reads the target in its callback finds the new colour; once the target is gone the report is
// skipped too.
template <typename W>
CoroutineUtils::ColourCallback WriteColour(const W& w, CoroutineUtils::ColourCallback report) {
  return [w, report = std::move(report)](Color c) {
    if (!w.Alive()) return;
    w.Write(c);
    if (report) report(c);
  };
}

// Same order as WriteColour, but the caller hears just the alpha: (0.2, 0.4, 0.6, 0.5) is written
// whole and reported as 0.5.
template <typename W>
CoroutineUtils::ColourCallback WriteAlpha(const W& w, CoroutineUtils::FloatCallback report) {
  return [w, report = std::move(report)](Color c) {
    if (!w.Alive()) return;
    w.Write(c);
    if (report) report(c.a);
  };
}

CoroutineUtils::FloatCallback WriteGroupAlpha(const TargetWriter<Engine::CanvasGroup>& w, CoroutineUtils::FloatCallback report) {
  return [w, report = std::move(report)](float a) {
    if (!w.Alive()) return;
    w.target->SetAlpha(a);
    if (report) report(a);
  };
}

}  // namespace

// 0.5 of 2 seconds gives 0.25. A zero duration is not tested for: 0.02 / 0 is infinity, which the
// clamp turns into 1.
float CoroutineUtils::Progress(float delta, float duration, bool clamp) {
  float t = delta / duration;
  // Without this, NaN could travel through the ease and the blend into the written value. The
  // core's loop then repeats until a frame with time arrives, since 0 <= 0 still holds.
  if (std::isnan(t)) t = 1.0f;  // a zero duration in a frame of zero time
  return Clamp01If(clamp, t);
}

namespace {

float LerpScalar(float a, float b, float e) { return a + (b - a) * e; }

// The value cores' one loop: each frame the eased progress, blended by `mix`, goes to
// `changed`; once `duration` has passed, `finished` is called. Without a receiver nothing runs.
template <typename T, typename Mix>
Routine LerpValue(T start, T end, float duration, std::function<void(T)> changed, Mix mix, CoroutineUtils::Ease ease,
                  CoroutineUtils::Callback finished, bool clamp, bool unscaledTime) {
  // `finished` is not called in this case either.
  if (!changed) co_return;
  float delta = 0.0f;
  for (;;) {
    // With <= an exact hit still gets one more step: for duration 1, frames of 0.25 and a linear
    // ease, the clamped values are 0.25, 0.5, 0.75, 1 and 1 again, and `finished` runs in the
    // sixth step. A negative duration finishes in the first step with no value sent. The negated
    // form also ends the loop when the duration is NaN.
    if (!(delta <= duration)) {
      if (finished) finished();
      co_return;
    }
    delta += FrameTime(unscaledTime);
    float e = Clamp01If(clamp, ease(CoroutineUtils::Progress(delta, duration, clamp)));
    // No separate send of `end` follows, so the receiver is left with whatever the last step
    // computed; a curve that ends at 0.9 leaves it at 0.9 of the way.
    changed(mix(start, end, e));
    co_await WaitForNextFrame{};
  }
}

}  // namespace

// ---- waits ----

Routine CoroutineUtils::Delay(float delayInSeconds, Callback finishedCallback) {
  // The callback belongs to the routine, so stopping the routine during the wait drops it as well.
  co_await Engine::WaitForSeconds(delayInSeconds);
  if (finishedCallback) finishedCallback();
}

Routine CoroutineUtils::DelayRealtime(float delayInSeconds, Callback finishedCallback) {
  co_await Engine::WaitForSecondsRealtime(delayInSeconds);
  if (finishedCallback) finishedCallback();
}

Routine CoroutineUtils::WaitFrames(int frames, Callback finishedCallback) {
  for (int counter = 0; counter < frames; ++counter) co_await WaitForNextFrame{};
  if (finishedCallback) finishedCallback();
}

Routine CoroutineUtils::WaitForEndOfFrame(Callback finishedCallback) {
  // The qualifier is needed: inside this method the bare name finds the method itself.
  co_await Engine::WaitForEndOfFrame{};
  if (finishedCallback) finishedCallback();
}

// ---- cores ----

Routine CoroutineUtils::MoveToInternal(bool isLocal, Transform* transform, Vector3 origin, Vector3 target, float duration, Ease ease,
                                       VectorCallback onValueChanged, Callback finishedCallback, bool clamp, bool unscaledTime) {
  // Made in the first step, not when the form is called, so `transform` must still exist when the
  // routine starts. From then on the Ref tells whether it is gone.
  Ref<Transform> t(transform);
  float delta = 0.0f;
  for (;;) {
    // Same end test as LerpValue, but here the exact target is written last. That replaces what
    // the final step left when clamp is off, the curve does not end at 1 or rounding leaves a gap.
    // This write is not reported to onValueChanged.
    if (!(delta <= duration)) {
      if (!t) co_return;
      if (isLocal) t->SetLocalPosition(target);
      else t->SetPosition(target);
      if (finishedCallback) finishedCallback();
      co_return;
    }
    delta += FrameTime(unscaledTime);
    float e = Clamp01If(clamp, ease(Progress(delta, duration, clamp)));
    Vector3 v = Lerp3(origin, target, e);
    // Tested in each step right before the write, because the object may be destroyed between
    // frames or by the previous step's callback.
    if (!t) co_return;
    if (isLocal) t->SetLocalPosition(v);
    else t->SetPosition(v);
    if (onValueChanged) onValueChanged(v);
    co_await WaitForNextFrame{};
  }
}

// Follows MoveToInternal in clock, end test and exact final write; the scale is written in local
// space only.
Routine CoroutineUtils::ScaleToInternal(Transform* transform, Vector3 startScale, Vector3 endScale, float duration, Ease ease,
                                        VectorCallback onValueChanged, Callback finishedCallback, bool clamp, bool unscaledTime) {
  Ref<Transform> t(transform);
  float delta = 0.0f;
  for (;;) {
    if (!(delta <= duration)) {
      if (!t) co_return;
      t->SetLocalScale(endScale);
      if (finishedCallback) finishedCallback();
      co_return;
    }
    delta += FrameTime(unscaledTime);
    float e = Clamp01If(clamp, ease(Progress(delta, duration, clamp)));
    Vector3 v = Lerp3(startScale, endScale, e);
    if (!t) co_return;
    t->SetLocalScale(v);
    if (onValueChanged) onValueChanged(v);
    co_await WaitForNextFrame{};
  }
}

// Turns at a rate instead of over a duration: a rotationSpeed of 2 takes half a second. The speed
// must be positive, or progress does not reach 1 and the routine goes on for as long as the target
// lives.
Routine CoroutineUtils::RotateInternal(Transform* transform, Vector3 targetRot, float rotationSpeed, Ease ease,
                                       VectorCallback onValueChanged, Callback finishedCallback, bool unscaledTime) {
  Ref<Transform> t(transform);
  // Read once and kept, because each step blends from the fixed start; blending from the current
  // rotation would compound the steps.
  const Quaternion oldRotation = t->rotation();
  const Quaternion newRotation = Quaternion::Euler(targetRot);
  float progress = 0.0f;
  // The first step adds no time and writes the pose at ease(0), unlike the duration cores. With
  // speed 2 and frames of 0.125, progress runs 0, 0.25, 0.5, 0.75, and the fifth step sets the
  // final rotation.
  for (bool first = true;; first = false) {
    if (!first) {
      progress += FrameTime(unscaledTime) * rotationSpeed;
      if (!(progress < 1.0f)) {
        if (!t) co_return;
        t->SetRotation(newRotation);
        if (finishedCallback) finishedCallback();
        co_return;
      }
    }
    if (!t) co_return;
    t->SetRotation(Quaternion::Slerp(oldRotation, newRotation, ease(progress)));
    if (onValueChanged) onValueChanged(Wrapped(t->rotation()));
    co_await WaitForNextFrame{};
  }
}

Routine CoroutineUtils::RotateToInternal(bool isLocal, Transform* transform, Vector3 targetRot, float duration, Ease ease,
                                         VectorCallback onValueChanged, Callback finishedCallback, bool clamp, bool unscaledTime) {
  Ref<Transform> t(transform);
  // The same space must be used for reading the start and for both writes below, or a child of a
  // rotated parent would jump in the first step.
  const Quaternion startRotation = isLocal ? t->localRotation() : t->rotation();
  const Quaternion endRotation = Quaternion::Euler(targetRot);
  float time = 0.0f;
  for (;;) {
    // Uses < where the other duration cores use <=, so an exact hit ends without an extra step. A
    // zero duration writes the end rotation in the first step, which means the division below sees
    // only a positive duration.
    if (!(time < duration)) {
      if (!t) co_return;
      if (isLocal) t->SetLocalRotation(endRotation);
      else t->SetRotation(endRotation);
      if (finishedCallback) finishedCallback();
      co_return;
    }
    time += FrameTime(unscaledTime);
    // The ratio goes to the ease unclamped and can pass 1 in the last frame: 1.1 of 1 second gives
    // 1.1. The clamp flag acts afterwards, by choosing the quaternion blend.
    float e = ease(time / duration);
    Quaternion q = clamp ? Quaternion::Lerp(startRotation, endRotation, e) : Quaternion::LerpUnclamped(startRotation, endRotation, e);
    if (!t) co_return;
    if (isLocal) t->SetLocalRotation(q);
    else t->SetRotation(q);
    if (onValueChanged) onValueChanged(Wrapped(q));
    co_await WaitForNextFrame{};
  }
}

// Not a coroutine itself: like the vector and colour cores below, it picks the value type and
// blend and hands back LerpValue's routine.
Routine CoroutineUtils::LerpFloatInternal(float startValue, float endValue, float duration, FloatCallback valueChangedCallback,
                                          Callback finishedCallback, Ease ease, bool clamp, bool unscaledTime) {
  return LerpValue(startValue, endValue, duration, std::move(valueChangedCallback), LerpScalar, std::move(ease),
                   std::move(finishedCallback), clamp, unscaledTime);
}

Routine CoroutineUtils::LerpVectorInternal(Vector3 startValue, Vector3 endValue, float duration, VectorCallback valueChangedCallback,
                                           Ease ease, Callback finishedCallback, bool clamp, bool unscaledTime) {
  return LerpValue(startValue, endValue, duration, std::move(valueChangedCallback), Lerp3, std::move(ease),
                   std::move(finishedCallback), clamp, unscaledTime);
}

Routine CoroutineUtils::LerpColourInternal(Color startColour, Color endColour, float duration, ColourCallback valueChangedCallback,
                                           Ease ease, Callback finishedCallback, bool clamp, bool unscaledTime) {
  return LerpValue(startColour, endColour, duration, std::move(valueChangedCallback), Lerp4, std::move(ease),
                   std::move(finishedCallback), clamp, unscaledTime);
}

// ---- the forms: resolve the ease in the first step, then run the core nested ----

Routine CoroutineUtils::MoveTo(Transform* transform, Vector3 origin, Vector3 target, float duration, EaseChoice ease,
                               VectorCallback onValueChanged, Callback finishedCallback, bool clamp, bool unscaledTime) {
  // The form is a coroutine, so Resolve() runs when the routine starts, and a curve passed by
  // pointer must live at least until then. Parameters are taken by value because the coroutine's
  // frame has to keep them after the call returns.
  co_await MoveToInternal(false, transform, origin, target, duration, ease.Resolve(), std::move(onValueChanged),
                          std::move(finishedCallback), clamp, unscaledTime);
}
Routine CoroutineUtils::MoveToLocal(Transform* transform, Vector3 origin, Vector3 target, float duration, EaseChoice ease,
                                    VectorCallback onValueChanged, Callback finishedCallback, bool clamp, bool unscaledTime) {
  co_await MoveToInternal(true, transform, origin, target, duration, ease.Resolve(), std::move(onValueChanged),
                          std::move(finishedCallback), clamp, unscaledTime);
}
Routine CoroutineUtils::ScaleTo(Transform* transform, Vector3 startScale, Vector3 endScale, float duration, EaseChoice ease,
                                VectorCallback onValueChanged, Callback finishedCallback, bool clamp, bool unscaledTime) {
  co_await ScaleToInternal(transform, startScale, endScale, duration, ease.Resolve(), std::move(onValueChanged),
                           std::move(finishedCallback), clamp, unscaledTime);
}
Routine CoroutineUtils::Rotate(Transform* transform, Vector3 targetRot, float rotationSpeed, EaseChoice ease,
                               VectorCallback onValueChanged, Callback finishedCallback, bool unscaledTime) {
  // There is no clamp to pass on: the core stops once progress reaches 1, so only the ease can
  // take the blend past the end.
  co_await RotateInternal(transform, targetRot, rotationSpeed, ease.Resolve(), std::move(onValueChanged),
                          std::move(finishedCallback), unscaledTime);
}
Routine CoroutineUtils::RotateTo(Transform* transform, Vector3 targetRot, float duration, EaseChoice ease,
                                 VectorCallback onValueChanged, Callback finishedCallback, bool clamp, bool unscaledTime) {
  co_await RotateToInternal(false, transform, targetRot, duration, ease.Resolve(), std::move(onValueChanged),
                            std::move(finishedCallback), clamp, unscaledTime);
}
Routine CoroutineUtils::RotateToLocal(Transform* transform, Vector3 targetRot, float duration, EaseChoice ease,
                                      VectorCallback onValueChanged, Callback finishedCallback, bool clamp, bool unscaledTime) {
  co_await RotateToInternal(true, transform, targetRot, duration, ease.Resolve(), std::move(onValueChanged),
                            std::move(finishedCallback), clamp, unscaledTime);
}

// Mind the argument order: the finish callback comes before the ease here, but after it in
// LerpVector and LerpColour.
Routine CoroutineUtils::LerpFloat(float startValue, float endValue, float duration, FloatCallback valueChangedCallback,
                                  Callback finishedCallback, EaseChoice ease, bool clamp, bool unscaledTime) {
  co_await LerpFloatInternal(startValue, endValue, duration, std::move(valueChangedCallback), std::move(finishedCallback),
                             ease.Resolve(), clamp, unscaledTime);
}
Routine CoroutineUtils::LerpVector(Vector3 startValue, Vector3 endValue, float duration, VectorCallback valueChangedCallback,
                                   EaseChoice ease, Callback finishedCallback, bool clamp, bool unscaledTime) {
  co_await LerpVectorInternal(startValue, endValue, duration, std::move(valueChangedCallback), ease.Resolve(),
                              std::move(finishedCallback), clamp, unscaledTime);
}
Routine CoroutineUtils::LerpColour(Color startColour, Color endColour, float duration, ColourCallback valueChangedCallback,
                                   EaseChoice ease, Callback finishedCallback, bool clamp, bool unscaledTime) {
  co_await LerpColourInternal(startColour, endColour, duration, std::move(valueChangedCallback), ease.Resolve(),
                              std::move(finishedCallback), clamp, unscaledTime);
}
// Equal r, g, b at both ends hold the hue still. Fading (1, 0.5, 0) from alpha 0 to 1 gives (1,
// 0.5, 0, 0.25) at a quarter of the way.
Routine CoroutineUtils::LerpAlpha(Color color, float startAlpha, float endAlpha, float duration, ColourCallback valueChangedCallback,
                                  EaseChoice ease, Callback finishedCallback, bool clamp, bool unscaledTime) {
  return LerpColour({color.r, color.g, color.b, startAlpha}, {color.r, color.g, color.b, endAlpha}, duration,
                    std::move(valueChangedCallback), ease, std::move(finishedCallback), clamp, unscaledTime);
}

// ---- target forms: a writer in front of the value forms, one for each kind ----

namespace {

using EaseChoice = CoroutineUtils::EaseChoice;

// Every colour form: each step's colour goes to the target, then to the caller.
template <typename W>
Routine LerpTargetColour(const W& w, Color startColour, Color endColour, float duration, EaseChoice ease,
                         CoroutineUtils::ColourCallback onValueChanged, CoroutineUtils::Callback finishedCallback, bool clamp,
                         bool unscaledTime) {
  // This must stay a plain function: the forms pass a temporary writer, and it is copied into the
  // write callback, and its flag into the finish callback, before this returns. A coroutine would
  // keep a reference to a writer that no longer exists. Once the target is gone the core still
  // counts out its duration, with each write skipped.
  return CoroutineUtils::LerpColour(startColour, endColour, duration, WriteColour(w, std::move(onValueChanged)), ease,
                                    w.Finished(std::move(finishedCallback)), clamp, unscaledTime);
}

// Every alpha form on a colour: the r, g, b of `now` stay; each step's colour goes to the
// target, then its alpha to the caller.
template <typename W>
Routine LerpTargetAlpha(const W& w, Color now, float startAlpha, float endAlpha, float duration, EaseChoice ease,
                        CoroutineUtils::FloatCallback onValueChanged, CoroutineUtils::Callback finishedCallback, bool clamp,
                        bool unscaledTime) {
  // `now` is fixed at the call, so a change made elsewhere to the target's r, g, b during the fade
  // is overwritten by the next step.
  return CoroutineUtils::LerpAlpha(now, startAlpha, endAlpha, duration, WriteAlpha(w, std::move(onValueChanged)), ease,
                                   w.Finished(std::move(finishedCallback)), clamp, unscaledTime);
}

std::shared_ptr<Engine::Material> OwnMaterial(Engine::MeshRenderer* renderer) {
  // material() has to come first: it makes the renderer's own instance, which sharedMaterial()
  // then returns as a pointer the writer can watch. A null result is treated as a target that is
  // gone.
  if (!renderer || !renderer->material()) return nullptr;
  return renderer->sharedMaterial();
}

}  // namespace

// The writer is made when the form is called: a target destroyed before the routine starts is
// never written. A material is held weakly, so the routine does not keep it alive.

Routine CoroutineUtils::LerpGraphicColour(Engine::Graphic* graphic, Color startColour, Color endColour, float duration,
                                          EaseChoice ease, ColourCallback onValueChanged, Callback finishedCallback, bool clamp,
                                          bool unscaledTime) {
  return LerpTargetColour(TargetWriter<Engine::Graphic>(graphic), startColour, endColour, duration, ease,
                          std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
}
Routine CoroutineUtils::LerpSpriteColour(Engine::SpriteRenderer* sprite, Color startColour, Color endColour, float duration,
                                         EaseChoice ease, ColourCallback onValueChanged, Callback finishedCallback, bool clamp,
                                         bool unscaledTime) {
  return LerpTargetColour(TargetWriter<Engine::SpriteRenderer>(sprite), startColour, endColour, duration, ease,
                          std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
}
Routine CoroutineUtils::LerpMaterialColour(std::shared_ptr<Engine::Material> material, Color startColour, Color endColour,
                                           float duration, EaseChoice ease, ColourCallback onValueChanged,
                                           Callback finishedCallback, bool clamp, bool unscaledTime) {
  // `material` is released when this call ends, so someone else must hold it for the transition to
  // have a target.
  return LerpTargetColour(MaterialWriter(material), startColour, endColour, duration, ease, std::move(onValueChanged),
                          std::move(finishedCallback), clamp, unscaledTime);
}
Routine CoroutineUtils::LerpRendererColour(Engine::MeshRenderer* renderer, Color startColour, Color endColour, float duration,
                                           EaseChoice ease, ColourCallback onValueChanged, Callback finishedCallback, bool clamp,
                                           bool unscaledTime) {
  // The target is the material instance, not the renderer, so a material assigned to the renderer
  // later is not followed.
  return LerpMaterialColour(OwnMaterial(renderer), startColour, endColour, duration, ease, std::move(onValueChanged),
                            std::move(finishedCallback), clamp, unscaledTime);
}

Routine CoroutineUtils::LerpAlpha(Engine::Graphic* graphic, float startAlpha, float endAlpha, float duration, EaseChoice ease,
                                  FloatCallback onValueChanged, Callback finishedCallback, bool clamp, bool unscaledTime) {
  // White merely fills the argument when there is no graphic; the writer then has no target to
  // write it to.
  Color now = graphic ? graphic->color() : Color::white();
  return LerpTargetAlpha(TargetWriter<Engine::Graphic>(graphic), now, startAlpha, endAlpha, duration, ease,
                         std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
}
Routine CoroutineUtils::LerpAlpha(Engine::CanvasGroup* canvasGroup, float startAlpha, float endAlpha, float duration,
                                  EaseChoice ease, FloatCallback onValueChanged, Callback finishedCallback, bool clamp,
                                  bool unscaledTime) {
  // One writer serves both callbacks so that they share its flag; with two, the finish callback
  // would not learn that the target is gone.
  TargetWriter<Engine::CanvasGroup> w(canvasGroup);
  return LerpFloat(startAlpha, endAlpha, duration, WriteGroupAlpha(w, std::move(onValueChanged)),
                   w.Finished(std::move(finishedCallback)), ease, clamp, unscaledTime);
}
Routine CoroutineUtils::LerpAlpha(std::shared_ptr<Engine::Material> material, float startAlpha, float endAlpha, float duration,
                                  EaseChoice ease, FloatCallback onValueChanged, Callback finishedCallback, bool clamp,
                                  bool unscaledTime) {
  return LerpTargetAlpha(MaterialWriter(material), MainColour(material.get()), startAlpha, endAlpha, duration, ease,
                         std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
}
Routine CoroutineUtils::LerpAlpha(Engine::MeshRenderer* renderer, float startAlpha, float endAlpha, float duration,
                                  EaseChoice ease, FloatCallback onValueChanged, Callback finishedCallback, bool clamp,
                                  bool unscaledTime) {
  // The r, g, b are read once, at the call, while writes go through the renderer. A material
  // assigned midway therefore receives the r, g, b of the earlier one.
  Color now = renderer ? MainColour(renderer->material()) : Color::white();
  return LerpTargetAlpha(TargetWriter<Engine::MeshRenderer>(renderer), now, startAlpha, endAlpha, duration, ease,
                         std::move(onValueChanged), std::move(finishedCallback), clamp, unscaledTime);
}

}  // namespace TQGameplay
