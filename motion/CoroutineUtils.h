#pragma once
// Timed routines: waits, and transitions of positions, scales, rotations, numbers, vectors
// and colours over a duration, shaped by an easing curve. Every operation returns a routine
// that is not yet started; start it on an owner (StartCoroutine) or through AutoExtensions.
//
// Each transition takes an ease type or a designer curve (an EaseChoice; null means linear) and
// runs its family's shared core to its end. A routine whose target was destroyed ends at its
// next write, without calling back.

#include <functional>
#include <memory>

#include "engine/base/curve.h"
#include "engine/base/math.h"
#include "engine/object/routine.h"
#include "engine/object/transform.h"
#include "motion/TQEase.h"

namespace Engine {
// Forward declarations are enough because the signatures use these classes only through pointers
// and shared_ptr. A caller that creates or reads such an object has to include its own header.
class CanvasGroup;
class Graphic;
class Material;
class MeshRenderer;
class SpriteRenderer;
}  // namespace Engine

namespace TQGameplay {

class CoroutineUtils {
 public:
  using Callback = std::function<void()>;
  using FloatCallback = std::function<void(float)>;
  using VectorCallback = std::function<void(Engine::Vector3)>;
  using ColourCallback = std::function<void(Engine::Color)>;
  using Ease = TQEase::EaseFunction;
  using Type = TQEase::Type;
  using Curve = const Engine::AnimationCurve*;

  /// How a transition is shaped: an ease type or a designer curve (null means linear). Either
  /// stands wherever a transition takes one.
  class EaseChoice {
   public:
    EaseChoice(Type type) : m_type(type) {}                      // NOLINT: implicit, like the two forms it stands for
    EaseChoice(Curve curve) : m_curve(curve), m_isCurve(true) {}  // NOLINT
    Ease Resolve() const { return m_isCurve ? TQEase::GetEase(m_curve) : TQEase::GetEase(m_type); }

   private:
    Type m_type = Type::LINEAR;
    Curve m_curve = nullptr;
    bool m_isCurve = false;
  };

  // ---- waits ----
  static Engine::Routine Delay(float delayInSeconds, Callback finishedCallback = {});
  // Has the same parameters as Delay, so a wait changes its clock by calling the other function,
  // whereas transitions take an `unscaledTime` flag. As with the other operations, dropping the
  // returned routine without starting it means neither a wait nor a callback.
  static Engine::Routine DelayRealtime(float delayInSeconds, Callback finishedCallback = {});
  /// `frames` <= 0 calls back in the first step, inside the start call.
  static Engine::Routine WaitFrames(int frames, Callback finishedCallback = {});
  // The default callback is an empty std::function, here and throughout the class. Calling an
  // empty one throws std::bad_function_call, so the code behind these declarations must test it
  // first.
  static Engine::Routine WaitForEndOfFrame(Callback finishedCallback = {});

  // ---- transform transitions ----
  static Engine::Routine MoveTo(Engine::Transform* transform, Engine::Vector3 origin, Engine::Vector3 target, float duration,
                                EaseChoice ease = Type::LINEAR, VectorCallback onValueChanged = {}, Callback finishedCallback = {},
                                bool clamp = true, bool unscaledTime = false);
  static Engine::Routine MoveToLocal(Engine::Transform* transform, Engine::Vector3 origin, Engine::Vector3 target, float duration,
                                     EaseChoice ease = Type::LINEAR, VectorCallback onValueChanged = {},
                                     Callback finishedCallback = {}, bool clamp = true, bool unscaledTime = false);
  static Engine::Routine ScaleTo(Engine::Transform* transform, Engine::Vector3 startScale, Engine::Vector3 endScale, float duration,
                                 EaseChoice ease = Type::LINEAR, VectorCallback onValueChanged = {}, Callback finishedCallback = {},
                                 bool clamp = true, bool unscaledTime = false);
  /// `rotationSpeed` is the fraction of the whole turn per second.
  static Engine::Routine Rotate(Engine::Transform* transform, Engine::Vector3 targetRot, float rotationSpeed,
                                EaseChoice ease = Type::LINEAR, VectorCallback onValueChanged = {}, Callback finishedCallback = {},
                                bool unscaledTime = false);
  static Engine::Routine RotateTo(Engine::Transform* transform, Engine::Vector3 targetRot, float duration,
                                  EaseChoice ease = Type::LINEAR, VectorCallback onValueChanged = {}, Callback finishedCallback = {},
                                  bool clamp = true, bool unscaledTime = false);
  static Engine::Routine RotateToLocal(Engine::Transform* transform, Engine::Vector3 targetRot, float duration,
                                       EaseChoice ease = Type::LINEAR, VectorCallback onValueChanged = {},
                                       Callback finishedCallback = {}, bool clamp = true, bool unscaledTime = false);

  // ---- value transitions (the caller applies the values) ----
  static Engine::Routine LerpFloat(float startValue, float endValue, float duration, FloatCallback valueChangedCallback,
                                   Callback finishedCallback = {}, EaseChoice ease = Type::LINEAR, bool clamp = true,
                                   bool unscaledTime = false);
  static Engine::Routine LerpVector(Engine::Vector3 startValue, Engine::Vector3 endValue, float duration,
                                    VectorCallback valueChangedCallback, EaseChoice ease = Type::LINEAR,
                                    Callback finishedCallback = {}, bool clamp = true, bool unscaledTime = false);
  static Engine::Routine LerpColour(Engine::Color startColour, Engine::Color endColour, float duration,
                                    ColourCallback valueChangedCallback, EaseChoice ease = Type::LINEAR,
                                    Callback finishedCallback = {}, bool clamp = true, bool unscaledTime = false);
  /// LerpColour between `color` with each alpha; the alpha of `color` itself is not used.
  static Engine::Routine LerpAlpha(Engine::Color color, float startAlpha, float endAlpha, float duration,
                                   ColourCallback valueChangedCallback, EaseChoice ease = Type::LINEAR,
                                   Callback finishedCallback = {}, bool clamp = true, bool unscaledTime = false);

  // ---- colour and alpha of UI graphics and canvas groups ----
  // Each step writes the colour (or alpha) to the target, then reports it.
  static Engine::Routine LerpGraphicColour(Engine::Graphic* graphic, Engine::Color startColour, Engine::Color endColour,
                                           float duration, EaseChoice ease = Type::LINEAR, ColourCallback onValueChanged = {},
                                           Callback finishedCallback = {}, bool clamp = true, bool unscaledTime = false);
  /// Fades the graphic's alpha; its r, g, b stay as they were when this was called.
  static Engine::Routine LerpAlpha(Engine::Graphic* graphic, float startAlpha, float endAlpha, float duration,
                                   EaseChoice ease = Type::LINEAR, FloatCallback onValueChanged = {},
                                   Callback finishedCallback = {}, bool clamp = true, bool unscaledTime = false);
  static Engine::Routine LerpAlpha(Engine::CanvasGroup* canvasGroup, float startAlpha, float endAlpha, float duration,
                                   EaseChoice ease = Type::LINEAR, FloatCallback onValueChanged = {},
                                   Callback finishedCallback = {}, bool clamp = true, bool unscaledTime = false);

  // ---- colour and alpha of sprites, materials and mesh renderers ----
  // A material's main colour is its "_Color"; a renderer's is that of its own material
  // instance (made on first use, so the shared material stays as it is).
  static Engine::Routine LerpSpriteColour(Engine::SpriteRenderer* sprite, Engine::Color startColour, Engine::Color endColour,
                                          float duration, EaseChoice ease = Type::LINEAR, ColourCallback onValueChanged = {},
                                          Callback finishedCallback = {}, bool clamp = true, bool unscaledTime = false);
  static Engine::Routine LerpMaterialColour(std::shared_ptr<Engine::Material> material, Engine::Color startColour,
                                            Engine::Color endColour, float duration, EaseChoice ease = Type::LINEAR,
                                            ColourCallback onValueChanged = {}, Callback finishedCallback = {}, bool clamp = true,
                                            bool unscaledTime = false);
  /// LerpMaterialColour on the renderer's own material instance, taken when this is called.
  static Engine::Routine LerpRendererColour(Engine::MeshRenderer* renderer, Engine::Color startColour, Engine::Color endColour,
                                            float duration, EaseChoice ease = Type::LINEAR, ColourCallback onValueChanged = {},
                                            Callback finishedCallback = {}, bool clamp = true, bool unscaledTime = false);
  /// Fades the material's main alpha; its r, g, b stay as they were when this was called.
  static Engine::Routine LerpAlpha(std::shared_ptr<Engine::Material> material, float startAlpha, float endAlpha, float duration,
                                   EaseChoice ease = Type::LINEAR, FloatCallback onValueChanged = {},
                                   Callback finishedCallback = {}, bool clamp = true, bool unscaledTime = false);
  /// Fades the alpha of the renderer's own material instance, resolved at each write.
  static Engine::Routine LerpAlpha(Engine::MeshRenderer* renderer, float startAlpha, float endAlpha, float duration,
                                   EaseChoice ease = Type::LINEAR, FloatCallback onValueChanged = {},
                                   Callback finishedCallback = {}, bool clamp = true, bool unscaledTime = false);

  // ---- shared cores ----
  static Engine::Routine MoveToInternal(bool isLocal, Engine::Transform* transform, Engine::Vector3 origin, Engine::Vector3 target,
                                        float duration, Ease ease, VectorCallback onValueChanged, Callback finishedCallback,
                                        bool clamp, bool unscaledTime);
  // Receives an ease that is already resolved, so it doesn't matter here whether the caller gave a
  // type or a curve. `onValueChanged` and `finishedCallback` may be empty.
  static Engine::Routine ScaleToInternal(Engine::Transform* transform, Engine::Vector3 startScale, Engine::Vector3 endScale,
                                         float duration, Ease ease, VectorCallback onValueChanged, Callback finishedCallback,
                                         bool clamp, bool unscaledTime);
  // The only core without `clamp`, and the one paced by a rate: at `rotationSpeed` 0.25 the whole
  // turn takes four seconds, however large its angle.
  static Engine::Routine RotateInternal(Engine::Transform* transform, Engine::Vector3 targetRot, float rotationSpeed, Ease ease,
                                        VectorCallback onValueChanged, Callback finishedCallback, bool unscaledTime);
  // Serves RotateTo and RotateToLocal, with `isLocal` settling the space for both. Reading the
  // start in one space and writing in the other would make a turn under a rotated parent jump.
  static Engine::Routine RotateToInternal(bool isLocal, Engine::Transform* transform, Engine::Vector3 targetRot, float duration,
                                          Ease ease, VectorCallback onValueChanged, Callback finishedCallback, bool clamp,
                                          bool unscaledTime);
  // Keeps the order of LerpFloat, with the finishing callback before the ease, while the vector
  // and colour cores have the ease first.
  static Engine::Routine LerpFloatInternal(float startValue, float endValue, float duration, FloatCallback valueChangedCallback,
                                           Callback finishedCallback, Ease ease, bool clamp, bool unscaledTime);
  // Works on values alone and holds no target, so it can't tell by itself that an object its
  // callback writes to has been destroyed; the callback has to deal with that.
  static Engine::Routine LerpVectorInternal(Engine::Vector3 startValue, Engine::Vector3 endValue, float duration,
                                            VectorCallback valueChangedCallback, Ease ease, Callback finishedCallback, bool clamp,
                                            bool unscaledTime);
  // LerpAlpha on a plain colour also ends up here by way of LerpColour, so a change to how colours
  // are blended alters those fades too.
  static Engine::Routine LerpColourInternal(Engine::Color startColour, Engine::Color endColour, float duration,
                                            ColourCallback valueChangedCallback, Ease ease, Callback finishedCallback, bool clamp,
                                            bool unscaledTime);

  /// Progress of a duration core at `delta` seconds (clamped when asked; 0/0 counts as done).
  static float Progress(float delta, float duration, bool clamp);
};

}  // namespace TQGameplay
