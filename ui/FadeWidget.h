#pragma once
// Fades a panel in or out: its canvas group's alpha and, when set, a background image's colour.

#include <array>
#include <functional>
#include <utility>

#include "engine/base/math.h"
#include "engine/object/behaviour.h"
#include "engine/object/routine.h"
#include "engine/object/type_registry_fwd.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "motion/TQEase.h"

namespace TQGameplay {

class FadeWidget : public Engine::Behaviour {
 public:
  using Callback = std::function<void()>;
  enum class FadeAction : int32_t { NOTHING = 0, FADE_IN = 1, FADE_OUT = 2 };

  void Start() override;
  void OnDestroy() override;

  /// `easeType` NONE takes the widget's curve; a `timeOverrideMs` of 0 or more replaces its
  /// duration. A fade started while another runs replaces it (whose callback then never runs).
  void Fade(FadeAction fadeAction, Callback fadeCompleteCallback = {}, TQEase::Type easeType = TQEase::Type::NONE,
            int timeOverrideMs = -1, bool unscaledTime = false);
  /// Deactivates the object and clears the alpha.
  void Hide();
  void LerpVisuals(float startAlpha, float endAlpha, Engine::Color startColor, Engine::Color endColor, TQEase::Type easeType,
                   float time, Callback callback, bool unscaledTime = false);

  Engine::CanvasGroup* canvasGroup() const { return m_canvasGroup.get(); }

  static void Reflect(Engine::TypeBuilder<FadeWidget>& t);

 private:
  Engine::CanvasGroup* Group();
  Engine::Color m_opaqueColor = Engine::Color::black();
  Engine::Color m_transparentColor = Engine::Color::clear();
  Engine::Ref<Engine::Image> m_backgroundImage;
  int32_t m_fadeTimeMs = 300;
  TQEase::Type m_fadeType = TQEase::Type::LINEAR;
  FadeAction m_fadeActionOnStart = FadeAction::NOTHING;
  Engine::Ref<Engine::CanvasGroup> m_canvasGroup;
  Engine::RoutineHandle m_alphaRoutine;
  Engine::RoutineHandle m_colourRoutine;
};

}  // namespace TQGameplay

template <> struct Engine::EnumNames<TQGameplay::FadeWidget::FadeAction> {
  static constexpr bool available = true;
  static constexpr std::array<std::pair<TQGameplay::FadeWidget::FadeAction, const char*>, 3> names{{
      {TQGameplay::FadeWidget::FadeAction::NOTHING, "NOTHING"},
      {TQGameplay::FadeWidget::FadeAction::FADE_IN, "FADE_IN"},
      {TQGameplay::FadeWidget::FadeAction::FADE_OUT, "FADE_OUT"},
  }};
};
