/*
 * Runs fades as coroutines: Fade settles the curve, the duration and the direction, and
 * LerpVisuals starts one routine for the alpha and, with a background image, a second for its
 * colour. The completion callback travels with the alpha routine alone. The two routine handles
 * let a new fade or the widget's destruction stop what is still running.
 */
#include "ui/FadeWidget.h"

#include "engine/object/game_object.h"
#include "engine/object/type_registry.h"
#include "motion/CoroutineUtils.h"

namespace TQGameplay {

void FadeWidget::Start() {
  m_canvasGroup = Engine::Ref<Engine::CanvasGroup>(GetComponent<Engine::CanvasGroup>());
  // NONE and -1 select the widget's own curve and duration. With NOTHING as the start action, the
  // widget hides itself here.
  Fade(m_fadeActionOnStart, {}, TQEase::Type::NONE, -1, false);
}

void FadeWidget::OnDestroy() {
  StopCoroutine(m_alphaRoutine);
  StopCoroutine(m_colourRoutine);
}

void FadeWidget::Fade(FadeAction fadeAction, Callback fadeCompleteCallback, TQEase::Type easeType, int timeOverrideMs,
                      bool unscaledTime) {
  if (easeType == TQEase::Type::NONE) easeType = m_fadeType;
  // Zero counts as an override: -1 with a widget time of 300 gives 0.3 seconds, while 0 gives a
  // duration of 0.
  float time = static_cast<float>(timeOverrideMs >= 0 ? timeOverrideMs : m_fadeTimeMs) / 1000.0f;
  switch (fadeAction) {
    case FadeAction::FADE_IN:
      // An earlier fade out or Hide leaves the object inactive, so it is switched on again before
      // fading.
      gameObject()->SetActive(true);
      LerpVisuals(0.0f, 1.0f, m_transparentColor, m_opaqueColor, easeType, time, std::move(fadeCompleteCallback), unscaledTime);
      return;
    case FadeAction::FADE_OUT: {
      gameObject()->SetActive(true);
      // The widget may be gone when the fade ends, so the callback tests this reference before
      // hiding. The caller's callback runs either way, after Hide, and so finds a surviving widget
      // already inactive.
      Engine::Ref<FadeWidget> self(this);
      LerpVisuals(1.0f, 0.0f, m_opaqueColor, m_transparentColor, easeType, time,
                  [self, cb = std::move(fadeCompleteCallback)] {
                    if (self) self->Hide();
                    if (cb) cb();
                  },
                  unscaledTime);
      return;
    }
    case FadeAction::NOTHING:
      Hide();
      return;
  }
}

void FadeWidget::Hide() {
  gameObject()->SetActive(false);
  if (Engine::CanvasGroup* g = Group()) g->SetAlpha(0.0f);
}

Engine::CanvasGroup* FadeWidget::Group() {
  // A fade asked for before the widget started finds its group too.
  if (!m_canvasGroup) m_canvasGroup = Engine::Ref<Engine::CanvasGroup>(GetComponent<Engine::CanvasGroup>());
  return m_canvasGroup.get();
}

void FadeWidget::LerpVisuals(float startAlpha, float endAlpha, Engine::Color startColor, Engine::Color endColor, TQEase::Type easeType,
                             float time, Callback callback, bool unscaledTime) {
  if (Engine::Image* img = m_backgroundImage.get()) {
    StopCoroutine(m_colourRoutine);
    m_colourRoutine = StartCoroutine(
        CoroutineUtils::LerpGraphicColour(img, startColor, endColor, time, easeType, {}, {}, true, unscaledTime));
  }
  // Stopped first, so that two fades never write the alpha in turn.
  StopCoroutine(m_alphaRoutine);
  m_alphaRoutine = StartCoroutine(
      CoroutineUtils::LerpAlpha(Group(), startAlpha, endAlpha, time, easeType, {}, std::move(callback), true, unscaledTime));
}

void FadeWidget::Reflect(Engine::TypeBuilder<FadeWidget>& t) {
  t.Field("m_opaqueColor", &FadeWidget::m_opaqueColor)
      .Field("m_transparentColor", &FadeWidget::m_transparentColor)
      .Field("m_backgroundImage", &FadeWidget::m_backgroundImage)
      .Field("m_fadeTimeMs", &FadeWidget::m_fadeTimeMs)
      .Field("m_fadeType", &FadeWidget::m_fadeType)
      .Field("m_fadeActionOnStart", &FadeWidget::m_fadeActionOnStart);
}

}  // namespace TQGameplay
