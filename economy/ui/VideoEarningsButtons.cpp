/*
 * Arms a row of reward buttons with one handler and tells it which kind was pressed. Config hides
 * the double and triple slots and leaves the collect button to a routine that shows it later.
 * Nothing here pays a reward or disarms a button after a press, so the handler has to cope with
 * repeated presses.
 */
#include "economy/ui/VideoEarningsButtons.h"

#include "core/Tarquel.h"
#include "core/audio/AudioAccess.h"
#include "core/audio/AudioSoundList.h"
#include "engine/object/game_object.h"
#include "engine/object/type_registry.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "ui/UIAnimator.h"

namespace TQGameplay {

const char* ToString(VideoEarningsButtons::ButtonTypePressed type) {
  for (const auto& [value, name] : Engine::EnumNames<VideoEarningsButtons::ButtonTypePressed>::names)
    if (value == type) return name;
  return "";
}

void VideoEarningsButtons::ButtonConfig::SetActive(bool active) const {
  if (m_visual) m_visual->SetActive(active);
}

void VideoEarningsButtons::ButtonConfig::SetButtonText(const std::string& text) const {
  if (m_text) m_text->SetText(text);
}

void VideoEarningsButtons::ButtonConfig::SetButtonInteractable(bool interactable) const {
  if (m_button) m_button->SetInteractable(interactable);
}

void VideoEarningsButtons::ButtonConfig::PlayAnimation(const std::string& anim) const {
  if (m_anim) m_anim->PlayAnimation(anim);
}

bool VideoEarningsButtons::ButtonConfig::IsShown() const { return m_visual && m_visual->activeSelf(); }

void VideoEarningsButtons::ButtonConfig::Reflect(Engine::TypeBuilder<ButtonConfig>& t) {
  t.Field("m_anim", &ButtonConfig::m_anim)
      .Field("m_text", &ButtonConfig::m_text)
      .Field("m_button", &ButtonConfig::m_button)
      .Field("m_visual", &ButtonConfig::m_visual);
}

void VideoEarningsButtons::Config(int64_t amount, ButtonHandler onButtonClicked) {
  m_amount = amount;
  m_onButtonClicked = std::move(onButtonClicked);
  m_doubleButton.SetActive(false);
  m_tripleButton.SetActive(false);
  ShowCollectButton(0.0f);
}

void VideoEarningsButtons::ShowCollectButton(float delay) {
  m_collectButton.SetActive(false);
  // A routine still waiting is stopped first: one with 1 second left would otherwise show the
  // button too early after a new call with 3.
  if (m_collectRoutine) StopCoroutine(m_collectRoutine);
  m_collectRoutine = StartCoroutine(ShowAfter(delay));
}

Engine::Routine VideoEarningsButtons::ShowAfter(float delay) {
  co_await Engine::WaitForSecondsRealtime(delay);
  m_collectButton.SetActive(true);
}

// The handler runs before m_rewardPressed is updated, so it must use its argument: rewardPressed()
// still gives the previous kind, or COLLECT before the first press. Members are touched after the
// call, so the handler must leave this object alive.
void VideoEarningsButtons::OnButtonPressed(ButtonTypePressed type) {
  if (m_onButtonClicked) m_onButtonClicked(type);
  if (auto* audio = Ostrum::Audio())
    if (const auto* sounds = audio->AudioSoundList()) Tarquel::PlayOneShotSFX(sounds->ButtonPositive, 1.0f, TQAudio::CHANNEL_SFX, 1.0f);
  m_rewardPressed = type;
}

void VideoEarningsButtons::Reflect(Engine::TypeBuilder<VideoEarningsButtons>& t) {
  t.Field("m_doubleButton", &VideoEarningsButtons::m_doubleButton)
      .Field("m_tripleButton", &VideoEarningsButtons::m_tripleButton)
      .Field("m_collectButton", &VideoEarningsButtons::m_collectButton);
}

}  // namespace TQGameplay
